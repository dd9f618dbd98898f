#include "DesktopHost.h"

#include <SDL.h>
#include <fcntl.h>
#include <json/json.h>
#include <spawn.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <random>
#include <sstream>
#include <thread>

#include "engine/base/EngineThread.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "frame/CommonConstant.h"
#include "frame/CommonFunction.h"
#include "frame/NativeHelper.h"
#include "services/BuildSettings.h"

extern char** environ;

namespace desktop {

namespace {
const char* kDeviceIdFile = "device_id";
const char* kRemoteConfigFile = "remote_config.json";
const char* kGameDataSuffix = ".gamedata";
const char* kUnreadableSuffix = ".unreadable-";
// What a phone without promoted apps and with the default game settings sends.
const char* kNoPromotionApps = "{\"baseUrl\":\"\",\"listApps\":[]}";
const char* kDefaultGameSettings = "{}";

std::string compactJson(const Json::Value& value) {
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    return Json::writeString(writer, value);
}

// Returns false for malformed text. The parser's messages are dropped, so the caller has to report
// the failure itself.
bool parseJson(const std::string& text, Json::Value& root) {
    Json::CharReaderBuilder builder;
    builder["allowComments"] = true;
    std::string errors;
    std::istringstream in(text);
    return Json::parseFromStream(builder, in, &root, &errors);
}

// Sends one game event on the next frame, on the engine thread.
void answer(GAME_EVENT_ID id, std::string text, bool hasText = true) {
    // The closure owns the text, because the caller's string may be gone by the next frame.
    // Listeners get a pointer into the closure's copy and must copy whatever they want to keep.
    engine::runOnEngineThread([id, text = std::move(text), hasText] {
        CommonFunction::SendBroadCastGameEvent(id, hasText ? text.c_str() : nullptr);
    });
}

// Sends a null pointer, which a listener can tell apart from the empty text that a failed load
// sends.
void answer(GAME_EVENT_ID id) {
    answer(id, std::string(), false);
}

// The key becomes part of a file name, so it must not lead out of the data dir. "progress-1"
// passes, "../x" fails on its first character and "a/b" fails on the slash. A length of 64 is
// still accepted.
bool isPlainName(const std::string& key) {
    if (key.empty() || key.size() > 64 || key[0] == '.') return false;
    // The bytes are taken as unsigned because isalnum is undefined for negative values, which a
    // plain char can hold for non-ASCII text.
    for (unsigned char c : key)
        if (!std::isalnum(c) && c != '_' && c != '-' && c != '.') return false;
    return true;
}

// Looser than what makeIdentifier produces: its 32 hex digits pass, so an identifier stored by one
// run is accepted by the next, and so are other plain names of up to 128 characters.
bool isIdentifier(const std::string& id) {
    if (id.empty() || id.size() > 128) return false;
    for (unsigned char c : id)
        if (!std::isalnum(c) && c != '-' && c != '_') return false;
    return true;
}

std::string makeIdentifier() {
    std::random_device random;
    std::string id;
    static const char* hex = "0123456789abcdef";
    // Each turn keeps the low four bits, an index from 0 to 15 into the digits, so 32 turns give
    // 128 random bits.
    for (int i = 0; i < 32; ++i)
        id += hex[random() & 15u];
    return id;
}

// Removes the newline the identifier is stored with. For "  ab\n", b is 2 and e is 3, so two
// characters are taken and "ab" is left. Text of white space alone gives "".
std::string trimmed(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

// An unset variable and an empty one both give "", so the locale lookup passes over either and
// tries the next variable.
std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Starts the program without a shell and reaps it in the background, so no zombie stays behind.
bool spawnDetached(const std::vector<std::string>& argv) {
    if (argv.empty()) return false;
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    int error = posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ);
    if (error != 0) {
        engine::logWarning("DesktopHost: cannot start %s: %s", args[0], std::strerror(error));
        return false;
    }
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

bool sdlClipboard(const std::string& text) {
    // The clipboard belongs to SDL's video subsystem, which a headless run does not start. False
    // makes the share message show the link itself.
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return false;
    return SDL_SetClipboardText(text.c_str()) == 0;
}
}  // namespace

DesktopHost::DesktopHost(std::string dataDir)
    : _dataDir(std::move(dataDir)), _launcher(spawnDetached), _clipboard(sdlClipboard) {
    loadOrMakeDeviceId();
}

DesktopHost::~DesktopHost() {
    // Without this, NativeHelper would keep a pointer to a destroyed host.
    uninstall();
}

void DesktopHost::install() {
    NativeHelper::setBackend(this);
    _installed = true;
    // The text is built now and copied into the closure, which holds no pointer to the host and so
    // can still run after the host is gone.
    std::string description = deviceDescription();
    engine::runOnEngineThread([description] { CommonFunction::updateDeviceInfo(description.c_str()); });
}

void DesktopHost::uninstall() {
    // If another backend has been set since, it is left in place. A second call does nothing more.
    if (_installed && NativeHelper::getBackend() == this) NativeHelper::setBackend(nullptr);
    _installed = false;
}

void DesktopHost::loadOrMakeDeviceId() {
    std::string path = _dataDir.empty() ? "" : _dataDir + "/" + kDeviceIdFile;
    std::string stored, why;
    const engine::FileUtils::StoredFile found = path.empty()
                                                    ? engine::FileUtils::StoredFile::ABSENT
                                                    : engine::FileUtils::readStoredFile(path, stored, &why);
    if (found == engine::FileUtils::StoredFile::UNREADABLE) {
        // The kept progress is bound to the identifier in there: the file stays as it is.
        _deviceId = makeIdentifier();
        engine::log(
            "DesktopHost: %s is there but cannot be opened (%s); an identifier for this run only is "
            "used and the file is not written over",
            path.c_str(), why.c_str());
        return;
    }
    if (found == engine::FileUtils::StoredFile::READ) {
        stored = trimmed(stored);
        if (isIdentifier(stored)) {
            _deviceId = stored;
            return;
        }
        // The progress is bound to the identifier, so a damaged one is kept for a person to look at.
        engine::logWarning("DesktopHost: %s is not a device identifier; a new one is made", path.c_str());
        keepStoredDocument(path);
    }
    _deviceId = makeIdentifier();
    if (path.empty() || !engine::FileUtils::writeFileAtomically(path, _deviceId + "\n"))
        engine::logWarning("DesktopHost: cannot store the device identifier; it lasts for this run only");
}

void DesktopHost::parseLocale(const std::string& locale, std::string& language, std::string& country) {
    // The defaults are set first, so each early return leaves "en" and no country. "pt_BR.UTF-8"
    // is cut to "pt_BR", sep is 2, and the result is "pt" and "BR". "de" has no separator and
    // leaves the country empty; "_US" has no language and keeps the defaults.
    language = "en";
    country.clear();
    std::string name = locale.substr(0, locale.find_first_of(".@"));
    if (name.empty() || name == "C" || name == "POSIX") return;
    size_t sep = name.find_first_of("_-");
    std::string lang = name.substr(0, sep);
    if (lang.empty()) return;
    language.clear();
    for (unsigned char c : lang)
        language += static_cast<char>(std::tolower(c));
    if (sep != std::string::npos)
        for (unsigned char c : name.substr(sep + 1))
            country += static_cast<char>(std::toupper(c));
}

std::string DesktopHost::deviceDescription() const {
    // The locale variables in the order POSIX gives them precedence for messages.
    std::string locale = environment("LC_ALL");
    if (locale.empty()) locale = environment("LC_MESSAGES");
    if (locale.empty()) locale = environment("LANG");
    std::string language, country;
    parseLocale(locale, language, country);

    Json::Value info(Json::objectValue);
    info["platform"] = "desktop";
    info["UID"] = _deviceId;
    struct utsname system {};
    // If uname fails, "os" and "deviceName" are left out and the rest is still sent.
    if (uname(&system) == 0) {
        info["os"] = std::string(system.sysname) + " " + system.release;
        info["deviceName"] = std::string("desktop ") + system.machine;
    }
    info["jailBroken"] = false;
    info["language"] = language;
    info["country"] = country;
    std::time_t now = std::time(nullptr);
    struct tm local {};
    // tm_gmtoff is in seconds east of UTC. The division keeps whole hours and cuts towards zero:
    // 25200 gives 7 and 19800 gives 5.
    if (localtime_r(&now, &local)) info["timeZone"] = static_cast<int>(local.tm_gmtoff / 3600);
    info["bannerRatio"] = 0;  // no banner advertisement on the desktop
    return compactJson(info);
}

// The empty result is how the callers recognise a refused key. The suffix keeps documents apart
// from the host's own files: the key "device_id" maps to "device_id.gamedata".
std::string DesktopHost::gameDataPath(const std::string& key) const {
    if (_dataDir.empty() || !isPlainName(key)) return "";
    return _dataDir + "/" + key + kGameDataSuffix;
}

bool DesktopHost::buildOpenUrlCommand(const std::string& url, std::vector<std::string>& argv) {
    argv.clear();
    static const std::string scheme = "https://";
    // At least one character must follow the scheme, which also keeps url[i] in range in the loop
    // below.
    if (url.size() <= scheme.size() || url.size() > 2048) return false;
    for (size_t i = 0; i < scheme.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;
    // A host must follow the scheme: "https:///etc/passwd" names no host.
    size_t hostEnd = url.find_first_of("/?#", scheme.size());
    std::string host = url.substr(scheme.size(), hostEnd - scheme.size());
    if (host.empty() || host[0] == '@' || host[0] == ':') return false;
    argv = {"xdg-open", url};
    return true;
}

void DesktopHost::openURL(const std::string& url) {
    std::vector<std::string> argv;
    if (!buildOpenUrlCommand(url, argv)) {
        engine::log("DesktopHost::openURL: only https links are opened; refused \"%s\"", url.c_str());
        return;
    }
    if (!_launcher || !_launcher(argv))
        engine::logWarning("DesktopHost::openURL: cannot open %s", url.c_str());
}

void DesktopHost::showRateApp(const std::string& /*text*/) {
    engine::log("DesktopHost::showRateApp: there is no store to rate the game in on the desktop");
}

void DesktopHost::shareAppLinkOnFaceBook() {
    const std::string link = BuildSettings::getShareLink();
    bool copied = _clipboard && _clipboard(link);
    std::string message =
        copied ? "The game's link is on the clipboard:\n" + link : "Share the game with this link:\n" + link;
    engine::runOnEngineThread([message] { CommonFunction::showToast(message); });
}

// A refused key and a file that cannot be opened are answered too, with empty text, so the game is
// not left waiting for the event.
void DesktopHost::requestGetGameData(const std::string& key) {
    std::string path = gameDataPath(key);
    std::string stored, why;
    if (path.empty()) {
        engine::log("DesktopHost::requestGetGameData: \"%s\" is not a storage key", key.c_str());
    } else if (engine::FileUtils::readStoredFile(path, stored, &why) ==
               engine::FileUtils::StoredFile::UNREADABLE) {
        // The game starts from its defaults; the player can mend the file and lose nothing.
        stored.clear();
        // Saves check this set before anything else. No code here removes a key from it, so the
        // block lasts as long as this host.
        _keysLeftAlone.insert(key);
        engine::log(
            "DesktopHost::requestGetGameData: %s is there but cannot be opened (%s); the game starts "
            "from its defaults and nothing is saved over it in this run",
            path.c_str(), why.c_str());
    }
    answer(GAME_EVENT_ID::RECEIVED_GAME_DATA, stored);
}

bool DesktopHost::keepStoredDocument(const std::string& path) {
    std::string content;
    if (!engine::FileUtils::readFile(path, content)) return false;
    for (int n = 1; n < 10000; ++n) {
        std::string kept = path + kUnreadableSuffix + std::to_string(n);
        // O_EXCL: a name already taken is never written over.
        int fd = ::open(kept.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            break;
        }
        size_t done = 0;
        while (done < content.size()) {
            ssize_t w = ::write(fd, content.data() + done, content.size() - done);
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) break;
            done += static_cast<size_t>(w);
        }
        bool ok = done == content.size() && ::fsync(fd) == 0;
        ok = ::close(fd) == 0 && ok;
        if (ok) {
            engine::logWarning("DesktopHost: kept the unreadable %s as %s", path.c_str(), kept.c_str());
            return true;
        }
        ::unlink(kept.c_str());
        break;
    }
    engine::logWarning("DesktopHost: cannot keep a copy of %s", path.c_str());
    return false;
}

// Only marks the key. The copy is made by the next save, just before the old document would be
// replaced.
void DesktopHost::keepUnreadableGameData(const std::string& key) {
    if (gameDataPath(key).empty()) return;
    _keysToKeep.insert(key);
}

void DesktopHost::saveEncryptGameData(const std::string& key, const std::string& data) {
    std::string path = gameDataPath(key);
    if (path.empty()) {
        engine::log("DesktopHost::saveEncryptGameData: \"%s\" is not a storage key; nothing saved",
                    key.c_str());
        return;
    }
    if (_keysLeftAlone.count(key)) {
        engine::log(
            "DesktopHost::saveEncryptGameData: %s could not be opened; nothing is saved over it in "
            "this run",
            path.c_str());
        return;
    }
    if (_keysToKeep.count(key) && engine::FileUtils::isRegularFile(path)) {
        // Never replace a document the game could not read without a copy of it first.
        if (!keepStoredDocument(path)) {
            engine::log("DesktopHost::saveEncryptGameData: the old %s stays; nothing saved", path.c_str());
            return;
        }
    }
    _keysToKeep.erase(key);
    if (!engine::FileUtils::writeFileAtomically(path, data))
        engine::logWarning("DesktopHost::saveEncryptGameData: cannot write %s", path.c_str());
}

void DesktopHost::saveRemoteToken() {
    // No push messages on the desktop, so there is no token to keep.
}

void DesktopHost::requestRemoteConfig() {
    std::string promotionApps = kNoPromotionApps;
    std::string gameSettings = kDefaultGameSettings;
    std::string path = _dataDir.empty() ? "" : _dataDir + "/" + kRemoteConfigFile;
    std::string text;
    if (!path.empty() && engine::FileUtils::isRegularFile(path)) {
        Json::Value root;
        if (!engine::FileUtils::readFile(path, text) || !parseJson(text, root) || !root.isObject()) {
            engine::logWarning("DesktopHost::requestRemoteConfig: %s is not a JSON object; defaults are sent",
                               path.c_str());
        } else {
            if (root["promotionApps"].isObject()) promotionApps = compactJson(root["promotionApps"]);
            if (root["gameSettings"].isObject()) gameSettings = compactJson(root["gameSettings"]);
        }
    }
    answer(GAME_EVENT_ID::RECEIVED_PROMOTION_APPS, promotionApps);
    answer(GAME_EVENT_ID::RECEIVED_GAME_SETTINGS, gameSettings);
}

void DesktopHost::showInterstitialAds() {
    // Never asked for in practice: the desktop always answers that none is ready.
    engine::log("DesktopHost::showInterstitialAds: no advertisements on the desktop");
}

void DesktopHost::checkForInterstitialShowStatus(bool /*flag*/) {
    answer(GAME_EVENT_ID::NOT_READY_SHOW_INTERSTITIAL);
}

void DesktopHost::showRewardedVideo() {
    // No video to watch: the skip is granted as if one had been watched to the end.
    engine::runOnEngineThread([] {
        // The three events go out in one closure, so they arrive in this order within the same
        // frame.
        CommonFunction::SendBroadCastGameEvent(GAME_EVENT_ID::START_PLAYING_REWARDED_VIDEO);
        CommonFunction::SendBroadCastGameEvent(GAME_EVENT_ID::RECEIVED_REWARD_WATCH_VIDEO, "1");
        CommonFunction::SendBroadCastGameEvent(GAME_EVENT_ID::CLOSE_REWARD_WATCH_VIDEO);
    });
}

void DesktopHost::submitScore(int board, float score) {
    engine::log("DesktopHost::submitScore: board %d, %.0f (no leaderboard on the desktop)", board, score);
}

void DesktopHost::showLeaderBoard(int board) {
    engine::log("DesktopHost::showLeaderBoard: board %d (no leaderboard on the desktop)", board);
}

// The link goes back with the event so that a listener can tell which picture failed.
void DesktopHost::loadImageFromUrl(const std::string& url) {
    // The desktop fetches no pictures from the net for the promoted apps.
    answer(GAME_EVENT_ID::FAIL_LOAD_IMAGE, url);
}

void DesktopHost::sendGoogleAnalyticsEvent(const std::string& category, const std::string& action,
                                           const std::string& label, int64_t value) {
    engine::log("analytics (kept on this machine): %s / %s / %s = %lld", category.c_str(), action.c_str(),
                label.c_str(), static_cast<long long>(value));
}

}  // namespace desktop
