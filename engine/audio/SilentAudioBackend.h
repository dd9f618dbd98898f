#pragma once
// The audio backend of headless runs and tests, and the default until the front end installs a
// device backend. It makes no sound and decodes nothing, but it keeps the full playback state
// (which effects exist, looping, paused by id or by pauseAllEffects, the music track and whether
// it plays) and a history of what was started, so the game's sound logic can be checked through it.
//
// Because nothing is decoded a sound has no length: a non-looping effect ends the moment it
// starts (its id is valid but already unknown to the backend, state NONE), and a track played
// without looping likewise counts as finished at once. Looping sounds last until stopped.

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"

namespace engine {

class SilentAudioBackend : public AudioBackend {
public:
    // One start of an effect, as the backend received it.
    struct StartedEffect {
        unsigned int id;
        std::string path;
        EffectParams params;
    };

    // `keepStarts`: whether getStartedEffects() lists every start (what tests look at). The engine's
    // own fallback keeps none, so a long run without sound (headless) does not grow with each sound.
    explicit SilentAudioBackend(bool keepStarts = true) : _keepStarts(keepStarts) {}

    bool preloadMusic(const std::string& path) override;
    bool playMusic(const std::string& path, int loops) override;
    void stopMusic(bool releaseData) override;
    void pauseMusic() override;
    void resumeMusic() override;
    bool isMusicPlaying() const override;
    void setMusicVolume(float volume) override { _musicVolume = volume; }

    bool preloadEffect(const std::string& path) override;
    void unloadEffect(const std::string& path) override;
    bool playEffect(unsigned int id, const std::string& path, const EffectParams& params) override;
    void stopEffect(unsigned int id) override;
    void pauseEffect(unsigned int id) override;
    void resumeEffect(unsigned int id) override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void stopAllEffects() override;
    EffectState getEffectState(unsigned int id) const override;
    void setEffectsVolume(float volume) override { _effectsVolume = volume; }

    // ---- what tests read ---------------------------------------------------------------------
    // The track last started ("" before any, or after a stop that released it).
    const std::string& getMusicPath() const { return _musicPath; }
    bool isMusicPaused() const { return _musicState == MusicState::PAUSED; }
    int getMusicLoops() const { return _musicLoops; }
    // How many times a track was started from its beginning.
    int getMusicStartCount() const { return _musicStarts; }
    bool isMusicLoaded(const std::string& path) const { return _loadedMusic.count(path) != 0; }
    // Ids of the effects that still exist (looping ones, playing or paused), in start order.
    std::vector<unsigned int> getLiveEffects() const;
    bool isEffectPausedByPauseAll(unsigned int id) const;
    const std::vector<StartedEffect>& getStartedEffects() const { return _started; }
    bool isEffectLoaded(const std::string& path) const { return _loadedEffects.count(path) != 0; }
    float getMusicVolume() const { return _musicVolume; }
    float getEffectsVolume() const { return _effectsVolume; }

private:
    enum class MusicState { STOPPED, PLAYING, PAUSED };
    struct Effect {
        std::string path;
        bool loop = false;
        bool pausedById = false;
        bool pausedByAll = false;
    };

    MusicState _musicState = MusicState::STOPPED;
    std::string _musicPath;
    int _musicLoops = 0;
    int _musicStarts = 0;
    std::set<std::string> _loadedMusic;
    std::set<std::string> _loadedEffects;
    std::map<unsigned int, Effect> _effects;  // ids grow, so the map is in start order
    bool _keepStarts;
    std::vector<StartedEffect> _started;
    float _musicVolume = 1.0f;
    float _effectsVolume = 1.0f;
};

}  // namespace engine
