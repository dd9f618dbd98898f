#include "engine/audio/SilentAudioBackend.h"

namespace engine {

// ---- music -------------------------------------------------------------------------------------

bool SilentAudioBackend::preloadMusic(const std::string& path) {
    _loadedMusic.insert(path);
    return true;
}

bool SilentAudioBackend::playMusic(const std::string& path, int loops) {
    _loadedMusic.insert(path);
    _musicPath = path;
    _musicLoops = loops;
    ++_musicStarts;
    // A track of no length that does not repeat forever is over as soon as it starts.
    _musicState = loops == kLoopForever ? MusicState::PLAYING : MusicState::STOPPED;
    return true;
}

void SilentAudioBackend::stopMusic(bool releaseData) {
    _musicState = MusicState::STOPPED;
    // After a plain stop the path stays, so getMusicPath still names the stopped track. On release
    // the erase must come before the clear, because it needs the path.
    if (releaseData && !_musicPath.empty()) {
        _loadedMusic.erase(_musicPath);
        _musicPath.clear();
    }
}

void SilentAudioBackend::pauseMusic() {
    // Only a playing track can become paused, so resumeMusic cannot bring a stopped one back.
    if (_musicState == MusicState::PLAYING) _musicState = MusicState::PAUSED;
}

void SilentAudioBackend::resumeMusic() {
    if (_musicState == MusicState::PAUSED) _musicState = MusicState::PLAYING;
}

bool SilentAudioBackend::isMusicPlaying() const {
    return _musicState == MusicState::PLAYING;
}

// ---- effects -----------------------------------------------------------------------------------

bool SilentAudioBackend::preloadEffect(const std::string& path) {
    _loadedEffects.insert(path);
    return true;
}

void SilentAudioBackend::unloadEffect(const std::string& path) {
    // Live effects of this path end before it leaves the loaded set. erase returns the next
    // iterator, so the loop never steps from a removed entry.
    for (auto it = _effects.begin(); it != _effects.end();) {
        if (it->second.path == path) {
            it = _effects.erase(it);
        } else {
            ++it;
        }
    }
    _loadedEffects.erase(path);
}

bool SilentAudioBackend::playEffect(unsigned int id, const std::string& path, const EffectParams& params) {
    _loadedEffects.insert(path);
    if (_keepStarts) _started.push_back({id, path, params});
    // Not decoded, so a one-shot effect has no length: it is over as soon as it starts.
    if (!params.loop) return true;
    Effect effect;
    effect.path = path;
    effect.loop = true;
    _effects[id] = effect;
    return true;
}

void SilentAudioBackend::stopEffect(unsigned int id) {
    _effects.erase(id);
}

void SilentAudioBackend::pauseEffect(unsigned int id) {
    auto it = _effects.find(id);
    if (it != _effects.end()) it->second.pausedById = true;
}

void SilentAudioBackend::resumeEffect(unsigned int id) {
    auto it = _effects.find(id);
    if (it == _effects.end()) return;
    // Both flags go, so an effect resumed by id plays even while others stay paused by
    // pauseAllEffects.
    it->second.pausedById = false;
    it->second.pausedByAll = false;
}

void SilentAudioBackend::pauseAllEffects() {
    for (auto& entry : _effects) {
        Effect& effect = entry.second;
        if (!effect.pausedById) effect.pausedByAll = true;
    }
}

void SilentAudioBackend::resumeAllEffects() {
    // An effect caught by pauseAllEffects and then paused by id carries both flags, so it is still
    // PAUSED after this loop.
    for (auto& entry : _effects)
        entry.second.pausedByAll = false;
}

void SilentAudioBackend::stopAllEffects() {
    _effects.clear();
}

EffectState SilentAudioBackend::getEffectState(unsigned int id) const {
    auto it = _effects.find(id);
    if (it == _effects.end()) return EffectState::NONE;
    const Effect& effect = it->second;
    return effect.pausedById || effect.pausedByAll ? EffectState::PAUSED : EffectState::PLAYING;
}

std::vector<unsigned int> SilentAudioBackend::getLiveEffects() const {
    std::vector<unsigned int> ids;
    ids.reserve(_effects.size());
    for (const auto& entry : _effects)
        ids.push_back(entry.first);
    return ids;
}

bool SilentAudioBackend::isEffectPausedByPauseAll(unsigned int id) const {
    auto it = _effects.find(id);
    return it != _effects.end() && it->second.pausedByAll;
}

}  // namespace engine
