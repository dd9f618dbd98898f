#pragma once
// The window's sound: music and effects on SDL2_mixer, with 32 mixer channels so the characters'
// loops, the monsters' steps and the interface sounds can all play at once. Without a sound card it
// runs on SDL's dummy driver, which still decodes every file.

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace engine {

class MixerAudioBackend : public AudioBackend {
public:
    static constexpr int CHANNELS = 32;

    // Opens the audio device; null (with a log line) when there is none to open.
    static std::unique_ptr<MixerAudioBackend> create();
    // The same, but when the device cannot be opened, the audio's shutting down (which waits for
    // SDL's device watcher, up to a tenth of a second) is handed back in `shutDown` instead of being
    // done here, for the caller to run later or on a thread of its own; left empty otherwise.
    static std::unique_ptr<MixerAudioBackend> create(std::function<void()>& shutDown);
    ~MixerAudioBackend() override;

    bool preloadMusic(const std::string& path) override;
    bool playMusic(const std::string& path, int loops) override;
    void stopMusic(bool releaseData) override;
    void pauseMusic() override;
    void resumeMusic() override;
    bool isMusicPlaying() const override;
    void setMusicVolume(float volume) override;

    bool preloadEffect(const std::string& path) override;
    void unloadEffect(const std::string& path) override;
    // Pitch is not supported by the mixer and is ignored.
    bool playEffect(unsigned int id, const std::string& path, const EffectParams& params) override;
    void stopEffect(unsigned int id) override;
    void pauseEffect(unsigned int id) override;
    void resumeEffect(unsigned int id) override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void stopAllEffects() override;
    EffectState getEffectState(unsigned int id) const override;
    void setEffectsVolume(float volume) override;

private:
    MixerAudioBackend() = default;
    Mix_Chunk* chunkFor(const std::string& path);
    Mix_Music* musicFor(const std::string& path);
    // The channel still playing effect `id`, or -1 (the effect ended, or its channel was reused).
    int channelOf(unsigned int id) const;
    void forget(unsigned int id);

    std::map<std::string, Mix_Chunk*> _chunks;
    std::map<std::string, Mix_Music*> _music;
    // Files that did not decode, each logged once.
    std::set<std::string> _undecodable;
    std::string _musicPath;
    bool _musicPaused = false;
    std::map<unsigned int, int> _channelOfId;
    std::vector<unsigned int> _idOnChannel = std::vector<unsigned int>(CHANNELS, 0);
    std::map<unsigned int, float> _gainOfId;
    std::set<unsigned int> _pausedByAll;
    float _effectsVolume = 1.0f;
};

}  // namespace engine
