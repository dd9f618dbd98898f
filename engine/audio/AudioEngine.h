#pragma once
// The process-wide audio engine: background music and sound effects by file name. It finds the
// files (search paths, and the shipped replacements of ".mp3" names), hands out effect ids and
// reports missing files; the sound itself is made by an AudioBackend that the front end installs
// (the silent one until then). Engine-thread only. Nothing here ticks with the scheduler, so a
// paused or stopped Director does not touch the sound.

#include <memory>
#include <string>
#include <unordered_set>

namespace engine {

// Parameters of one effect start, as the game passes them.
struct EffectParams {
    bool loop = false;
    float pitch = 1.0f;  // playback rate; 1 is the recorded pitch
    float pan = 0.0f;    // -1 left .. 1 right
    float gain = 1.0f;   // 0..1, on top of the effects volume
};

// What a backend knows about one effect id.
enum class EffectState { NONE, PLAYING, PAUSED };

// Makes the sound for the AudioEngine. Paths are full paths of existing files; effect ids are
// chosen by the AudioEngine (non-zero, never reused while the process lives), so a backend that
// plays effects on a fixed set of mixer channels keeps its own id-to-channel table and a stale
// id can never reach a sound that reused the channel. An id whose effect has ended (or was
// stopped, or failed to start) is forgotten: every operation on it is a no-op.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    // ---- music: one track at a time ---------------------------------------------------------
    // Loads (and keeps) the track without playing it; false when it cannot be decoded.
    virtual bool preloadMusic(const std::string& path) = 0;
    // Starts the track from its beginning, replacing whatever music was playing or paused.
    // `loops` is the number of repeats after the first play; kLoopForever repeats forever.
    static constexpr int kLoopForever = -1;
    virtual bool playMusic(const std::string& path, int loops) = 0;
    // Stops the music; the decoded track stays loaded unless `releaseData`.
    virtual void stopMusic(bool releaseData) = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    // True while a track is started and neither paused nor stopped.
    virtual bool isMusicPlaying() const = 0;
    virtual void setMusicVolume(float volume) = 0;

    // ---- effects -----------------------------------------------------------------------------
    virtual bool preloadEffect(const std::string& path) = 0;
    // Stops every effect playing this file first, then frees its data.
    virtual void unloadEffect(const std::string& path) = 0;
    // Starts an effect under `id`; false when it could not start (then the id is unknown).
    virtual bool playEffect(unsigned int id, const std::string& path, const EffectParams& params) = 0;
    virtual void stopEffect(unsigned int id) = 0;
    // Pausing by id and resuming by id act on that effect whatever pauseAllEffects did to it.
    virtual void pauseEffect(unsigned int id) = 0;
    virtual void resumeEffect(unsigned int id) = 0;
    // Pauses the effects that are playing and remembers them; resumeAllEffects resumes exactly
    // those (an effect paused by id before, or after, stays paused), and does nothing without a
    // pauseAllEffects before it.
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    virtual void stopAllEffects() = 0;
    virtual EffectState getEffectState(unsigned int id) const = 0;
    virtual void setEffectsVolume(float volume) = 0;
};

class AudioEngine {
public:
    // Created on first use and kept for the whole process.
    static AudioEngine* getInstance();

    // Installs the backend that makes the sound (null puts the silent one back). The current
    // volumes are applied to it. Music and effects of the old backend end with it.
    void setBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend* getBackend() const { return _backend.get(); }

    // The full path that serves a sound name, or "" when none does. A name ending in ".mp3" is
    // also served by a file of the same stem ending in ".ogg", then ".wav", so a platform can
    // ship its sounds in a format it decodes without the game changing its names. Each name is
    // looked for once and remembered until FileUtils' search paths change (or it is purged).
    static std::string resolveSoundFile(const std::string& name);

    // ---- background music --------------------------------------------------------------------
    void preloadBackgroundMusic(const std::string& file);
    // Always starts from the beginning, even when the same track is already playing.
    void playBackgroundMusic(const std::string& file, bool loop = true);
    // Keeps the decoded track unless `releaseData`, so the next play starts without a reload.
    void stopBackgroundMusic(bool releaseData = false);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    bool isBackgroundMusicPlaying() const;

    // ---- effects -----------------------------------------------------------------------------
    // Returns the effect's id, never 0; 0 means nothing plays (empty name, missing or undecodable
    // file). An empty name is how the game asks for silence, so it is not reported; a missing
    // file is reported once per name.
    unsigned int playEffect(const std::string& file, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                            float gain = 1.0f);
    void stopEffect(unsigned int id);
    void pauseEffect(unsigned int id);
    void resumeEffect(unsigned int id);
    void pauseAllEffects();
    // Resumes only what pauseAllEffects paused.
    void resumeAllEffects();
    void stopAllEffects();
    EffectState getEffectState(unsigned int id) const;
    void preloadEffect(const std::string& file);
    void unloadEffect(const std::string& file);

    // ---- volumes (0..1; the game keeps the defaults) -----------------------------------------
    float getBackgroundMusicVolume() const { return _musicVolume; }
    void setBackgroundMusicVolume(float volume);
    float getEffectsVolume() const { return _effectsVolume; }
    void setEffectsVolume(float volume);

private:
    AudioEngine();
    ~AudioEngine() = delete;
    AudioEngine(const AudioEngine&) = delete;
    AudioEngine& operator=(const AudioEngine&) = delete;

    // The lookup behind resolveSoundFile, without its cache.
    static std::string searchSoundFile(const std::string& name);
    // The path for `file`, or "" after reporting it (once per name) as missing.
    std::string findOrReport(const std::string& file);

    std::unique_ptr<AudioBackend> _backend;
    std::unordered_set<std::string> _reportedMissing;
    unsigned int _lastEffectId = 0;
    float _musicVolume = 1.0f;
    float _effectsVolume = 1.0f;
};

}  // namespace engine
