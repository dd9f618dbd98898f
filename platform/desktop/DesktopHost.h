#pragma once
// What the phone's Java side does for the game, done on the desktop: the device description at
// start, the progress document kept in the data dir, the remote configuration from defaults or a
// local file, no advertisements (a rewarded skip is granted at once), links opened with the desktop's
// opener, the game's link copied to the clipboard for sharing, analytics kept to the log. Answers go
// back as the same game events a phone sends, on the next frame on the engine thread, never inside
// the call, so the game sees the order of events it sees on a phone.

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "frame/NativeBackend.h"

namespace desktop {

class DesktopHost : public NativeBackend {
public:
    // Starts a program from its argument vector (no shell); false when it cannot be started.
    using Launcher = std::function<bool(const std::vector<std::string>& argv)>;
    // Puts text on the clipboard; false when there is none (headless).
    using Clipboard = std::function<bool(const std::string& text)>;

    // dataDir: where the progress document, the device identifier and the optional local remote
    // configuration live. The identifier is read from there, or made and stored on first start.
    explicit DesktopHost(std::string dataDir);
    ~DesktopHost() override;
    DesktopHost(const DesktopHost&) = delete;
    DesktopHost& operator=(const DesktopHost&) = delete;

    // Becomes NativeHelper's backend and posts the device description for the next frame, ahead of
    // any answer, as a phone delivers it before the saved progress.
    void install();
    // Stops being the backend (also done by the destructor).
    void uninstall();

    void setLauncher(Launcher launcher) { _launcher = std::move(launcher); }
    void setClipboard(Clipboard clipboard) { _clipboard = std::move(clipboard); }

    const std::string& getDeviceId() const { return _deviceId; }
    // The description as sent to the game (JSON object).
    std::string deviceDescription() const;
    // Where the document stored under key lives; "" for a key that is not a plain name.
    std::string gameDataPath(const std::string& key) const;

    // The command that opens url: {"xdg-open", url}, the link one argument of its own. False (and
    // argv empty) for anything but an https link with a host and no spaces or control characters:
    // a link from outside must never open a local file or another program's scheme.
    static bool buildOpenUrlCommand(const std::string& url, std::vector<std::string>& argv);
    // The language and country of a POSIX locale name ("vi_VN.UTF-8" gives "vi" and "VN"); "C",
    // "POSIX" and "" give "en" and "".
    static void parseLocale(const std::string& locale, std::string& language, std::string& country);

    // NativeBackend
    void openURL(const std::string& url) override;
    void showRateApp(const std::string& text) override;
    void shareAppLinkOnFaceBook() override;
    void requestGetGameData(const std::string& key) override;
    void saveEncryptGameData(const std::string& key, const std::string& data) override;
    void keepUnreadableGameData(const std::string& key) override;
    void saveRemoteToken() override;
    void requestRemoteConfig() override;
    void showInterstitialAds() override;
    void checkForInterstitialShowStatus(bool flag) override;
    void showRewardedVideo() override;
    void submitScore(int board, float score) override;
    void showLeaderBoard(int board) override;
    void loadImageFromUrl(const std::string& url) override;
    void sendGoogleAnalyticsEvent(const std::string& category, const std::string& action,
                                  const std::string& label, int64_t value) override;

private:
    void loadOrMakeDeviceId();
    // Copies the stored document under a name of its own that no later save overwrites.
    bool keepStoredDocument(const std::string& path);

    std::string _dataDir;
    std::string _deviceId;
    std::set<std::string> _keysToKeep;
    // Keys whose stored document was there but could not be opened: never saved over in this run.
    std::set<std::string> _keysLeftAlone;
    Launcher _launcher;
    Clipboard _clipboard;
    bool _installed = false;
};

}  // namespace desktop
