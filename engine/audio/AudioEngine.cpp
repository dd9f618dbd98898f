#include "engine/audio/AudioEngine.h"

#include <algorithm>
#include <unordered_map>

#include "engine/audio/SilentAudioBackend.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"

namespace engine {

namespace {
float clampVolume(float volume) {
    // Written as a negated test because NaN fails each comparison; std::min(NaN, 1) would hand the
    // NaN on.
    if (!(volume >= 0.0f)) return 0.0f;  // also catches NaN
    return std::min(volume, 1.0f);
}

bool endsWith(const std::string& text, const std::string& suffix) {
    // The length test must come first: with a text shorter than the suffix the unsigned
    // subtraction would wrap and compare() would throw.
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}
}  // namespace

AudioEngine* AudioEngine::getInstance() {
    // Never destroyed: backends may hold devices whose shutdown order at exit is not ours to pick.
    static AudioEngine* instance = new AudioEngine();
    return instance;
}

// The fallback silence keeps no list of the effects it started: nothing reads it, and a run would
// grow with every sound played.
AudioEngine::AudioEngine() : _backend(std::make_unique<SilentAudioBackend>(false)) {}

void AudioEngine::setBackend(std::unique_ptr<AudioBackend> backend) {
    if (!backend) backend = std::make_unique<SilentAudioBackend>(false);
    _backend = std::move(backend);
    _backend->setMusicVolume(_musicVolume);
    _backend->setEffectsVolume(_effectsVolume);
}

std::string AudioEngine::resolveSoundFile(const std::string& name) {
    if (name.empty()) return "";
    // The game plays the same few names over and over; each is looked for once (a name that finds
    // nothing costs a failed file check per search path and stand-in), then again only when the
    // search paths change.
    struct Resolved {
        unsigned long generation = 0;
        std::unordered_map<std::string, std::string> paths;
    };
    static Resolved resolved;
    const unsigned long generation = FileUtils::getInstance()->getLookupGeneration();
    if (resolved.generation != generation) {
        resolved.paths.clear();
        resolved.generation = generation;
    }
    auto found = resolved.paths.find(name);
    if (found != resolved.paths.end()) return found->second;
    std::string path = searchSoundFile(name);
    resolved.paths.emplace(name, path);
    return path;
}

std::string AudioEngine::searchSoundFile(const std::string& name) {
    FileUtils* files = FileUtils::getInstance();
    std::string path = files->fullPathForFilename(name);
    if (!path.empty() || !endsWith(name, ".mp3")) return path;
    const std::string stem = name.substr(0, name.size() - 4);
    for (const char* extension : {".ogg", ".wav"}) {
        path = files->fullPathForFilename(stem + extension);
        if (!path.empty()) return path;
    }
    return "";
}

std::string AudioEngine::findOrReport(const std::string& file) {
    if (file.empty()) return "";
    std::string path = resolveSoundFile(file);
    // insert() reports true only the first time a name goes in, which limits the log to one line
    // per name. The search itself is repeated on each call.
    if (path.empty() && _reportedMissing.insert(file).second)
        log("AudioEngine: no sound file for \"%s\"; it stays silent", file.c_str());
    return path;
}

// ---- background music ----------------------------------------------------------------------------

void AudioEngine::preloadBackgroundMusic(const std::string& file) {
    std::string path = findOrReport(file);
    if (!path.empty()) _backend->preloadMusic(path);
}

void AudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    std::string path = findOrReport(file);
    // Without a path the backend is not called, so music already playing carries on.
    if (path.empty()) return;
    // The backend counts repeats after the first play, so 0 plays the track once.
    _backend->playMusic(path, loop ? AudioBackend::kLoopForever : 0);
}

void AudioEngine::stopBackgroundMusic(bool releaseData) {
    _backend->stopMusic(releaseData);
}

void AudioEngine::pauseBackgroundMusic() {
    _backend->pauseMusic();
}

void AudioEngine::resumeBackgroundMusic() {
    _backend->resumeMusic();
}

bool AudioEngine::isBackgroundMusicPlaying() const {
    return _backend->isMusicPlaying();
}

// ---- effects -----------------------------------------------------------------------------------

unsigned int AudioEngine::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
    // The path is settled before an id is taken, so a missing file uses none up; a start that the
    // backend refuses does.
    std::string path = findOrReport(file);
    if (path.empty()) return 0;
    if (++_lastEffectId == 0) ++_lastEffectId;  // 0 is "nothing played", even after wrapping
    EffectParams params;
    params.loop = loop;
    // Zero, negative and NaN rates all fall back to the recorded pitch.
    params.pitch = pitch > 0.0f ? pitch : 1.0f;
    params.pan = std::max(-1.0f, std::min(pan, 1.0f));
    params.gain = clampVolume(gain);
    if (!_backend->playEffect(_lastEffectId, path, params)) return 0;
    return _lastEffectId;
}

void AudioEngine::stopEffect(unsigned int id) {
    // Id 0 is filtered out here and in the other calls by id, so a caller can pass on the result
    // of a failed playEffect without testing it.
    if (id != 0) _backend->stopEffect(id);
}

void AudioEngine::pauseEffect(unsigned int id) {
    if (id != 0) _backend->pauseEffect(id);
}

void AudioEngine::resumeEffect(unsigned int id) {
    if (id != 0) _backend->resumeEffect(id);
}

void AudioEngine::pauseAllEffects() {
    _backend->pauseAllEffects();
}

void AudioEngine::resumeAllEffects() {
    _backend->resumeAllEffects();
}

void AudioEngine::stopAllEffects() {
    _backend->stopAllEffects();
}

EffectState AudioEngine::getEffectState(unsigned int id) const {
    return id == 0 ? EffectState::NONE : _backend->getEffectState(id);
}

void AudioEngine::preloadEffect(const std::string& file) {
    std::string path = findOrReport(file);
    if (!path.empty()) _backend->preloadEffect(path);
}

void AudioEngine::unloadEffect(const std::string& file) {
    // Unloading something never loaded is harmless, so a missing name is not reported here.
    std::string path = resolveSoundFile(file);
    if (!path.empty()) _backend->unloadEffect(path);
}

// ---- volumes -----------------------------------------------------------------------------------

void AudioEngine::setBackgroundMusicVolume(float volume) {
    // The clamped value is stored as well as sent, since setBackend applies it to the next
    // backend.
    _musicVolume = clampVolume(volume);
    _backend->setMusicVolume(_musicVolume);
}

void AudioEngine::setEffectsVolume(float volume) {
    _effectsVolume = clampVolume(volume);
    _backend->setEffectsVolume(_effectsVolume);
}

}  // namespace engine
