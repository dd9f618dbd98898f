#include "engine/audio/MixerAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <alsa/error.h>

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"

namespace engine {

namespace {
// SDL_mixer 2.6 keeps the time of a pause as the channel's paused flag, so a pause made while SDL's
// clock still reads 0 (its first millisecond) would not pause at all: let the clock leave 0 first.
void pauseChannel(int channel) {
    while (SDL_GetTicks() == 0)
        SDL_Delay(1);
    Mix_Pause(channel);
}

// ALSA prints every step of a failed search for a sound card to standard error (eight lines on a
// machine with none). While the device is opened it says nothing; whatever went wrong reaches the
// log once, in SDL's own words.
void quietAlsa(const char*, int, const char*, int, const char*, ...) {}
struct QuietAlsa {
    QuietAlsa() { snd_lib_error_set_handler(&quietAlsa); }
    ~QuietAlsa() { snd_lib_error_set_handler(nullptr); }
};
}  // namespace

std::unique_ptr<MixerAudioBackend> MixerAudioBackend::create() {
    QuietAlsa quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        logWarning("MixerAudioBackend: no audio: %s", SDL_GetError());
        return nullptr;
    }
    Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        logWarning("MixerAudioBackend: cannot open the audio device (the game stays silent): %s",
                   Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_AllocateChannels(CHANNELS);
    return std::unique_ptr<MixerAudioBackend>(new MixerAudioBackend());
}

MixerAudioBackend::~MixerAudioBackend() {
    // Channel -1 means all channels. Playback stops before the data it reads is freed, and the
    // data is freed before the device closes.
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (auto& entry : _chunks)
        Mix_FreeChunk(entry.second);
    for (auto& entry : _music)
        Mix_FreeMusic(entry.second);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Music* MixerAudioBackend::musicFor(const std::string& path) {
    auto it = _music.find(path);
    if (it != _music.end()) return it->second;
    if (_undecodable.count(path)) return nullptr;
    Mix_Music* music = Mix_LoadMUS(path.c_str());
    if (!music) {
        // Said once: a file that cannot be decoded is not tried again on every play.
        logWarning("MixerAudioBackend: cannot decode %s: %s", path.c_str(), Mix_GetError());
        _undecodable.insert(path);
        return nullptr;
    }
    _music[path] = music;
    return music;
}

Mix_Chunk* MixerAudioBackend::chunkFor(const std::string& path) {
    auto it = _chunks.find(path);
    if (it != _chunks.end()) return it->second;
    if (_undecodable.count(path)) return nullptr;
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    if (!chunk) {
        logWarning("MixerAudioBackend: cannot decode %s: %s", path.c_str(), Mix_GetError());
        _undecodable.insert(path);
        return nullptr;
    }
    _chunks[path] = chunk;
    return chunk;
}

bool MixerAudioBackend::preloadMusic(const std::string& path) {
    return musicFor(path) != nullptr;
}

bool MixerAudioBackend::playMusic(const std::string& path, int loops) {
    Mix_Music* music = musicFor(path);
    if (!music) return false;
    Mix_HaltMusic();
    if (Mix_PlayMusic(music, loops == kLoopForever ? -1 : loops + 1) != 0) {
        logWarning("MixerAudioBackend: cannot play %s: %s", path.c_str(), Mix_GetError());
        return false;
    }
    _musicPath = path;
    _musicPaused = false;
    return true;
}

void MixerAudioBackend::stopMusic(bool releaseData) {
    Mix_HaltMusic();
    _musicPaused = false;
    // Only the track last started is released; others that were preloaded stay in the cache.
    if (releaseData && !_musicPath.empty()) {
        auto it = _music.find(_musicPath);
        if (it != _music.end()) {
            Mix_FreeMusic(it->second);
            _music.erase(it);
        }
    }
    _musicPath.clear();
}

void MixerAudioBackend::pauseMusic() {
    if (Mix_PlayingMusic()) {
        Mix_PauseMusic();
        _musicPaused = true;
    }
}

void MixerAudioBackend::resumeMusic() {
    if (_musicPaused) {
        Mix_ResumeMusic();
        _musicPaused = false;
    }
}

bool MixerAudioBackend::isMusicPlaying() const {
    // Mix_PlayingMusic stays true for paused music, so the pause has to be ruled out separately.
    return Mix_PlayingMusic() && !Mix_PausedMusic();
}

void MixerAudioBackend::setMusicVolume(float volume) {
    // Rounds to the mixer's integer scale, whose maximum is 128: 0.5 gives 64 and 0.3 gives 38.
    Mix_VolumeMusic(static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
}

bool MixerAudioBackend::preloadEffect(const std::string& path) {
    return chunkFor(path) != nullptr;
}

void MixerAudioBackend::unloadEffect(const std::string& path) {
    auto it = _chunks.find(path);
    if (it == _chunks.end()) return;
    for (int ch = 0; ch < CHANNELS; ++ch) {
        // A channel still reports its last chunk after the sound has ended, so Mix_Playing is
        // needed too. It is also true for paused channels, which are therefore halted as well.
        if (Mix_GetChunk(ch) == it->second && Mix_Playing(ch)) {
            Mix_HaltChannel(ch);
            if (_idOnChannel[ch]) forget(_idOnChannel[ch]);
        }
    }
    Mix_FreeChunk(it->second);
    _chunks.erase(it);
}

bool MixerAudioBackend::playEffect(unsigned int id, const std::string& path, const EffectParams& params) {
    Mix_Chunk* chunk = chunkFor(path);
    if (!chunk) return false;
    // Channel -1 asks for the first free one. Unlike the music call, this one counts repeats, so 0
    // plays the sound once.
    int channel = Mix_PlayChannel(-1, chunk, params.loop ? -1 : 0);
    if (channel < 0 || channel >= CHANNELS) {
        log("MixerAudioBackend: no free channel for %s", path.c_str());
        return false;
    }
    // An effect that ended by itself has left its id on this channel. It is forgotten before the
    // slot is overwritten, or its rows would linger in the other tables.
    if (unsigned int previous = _idOnChannel[channel]) forget(previous);
    _idOnChannel[channel] = id;
    _channelOfId[id] = channel;
    _gainOfId[id] = std::clamp(params.gain, 0.0f, 1.0f);
    // A channel keeps its volume from one sound to the next, so it is set on each start. Gain 0.5
    // with effects volume 0.5 gives 32 of 128.
    Mix_Volume(channel, static_cast<int>(std::lround(_gainOfId[id] * _effectsVolume * MIX_MAX_VOLUME)));
    float pan = std::clamp(params.pan, -1.0f, 1.0f);
    // Panning only lowers the far side: 0 gives 255 and 255, 0.5 gives 128 left and 255 right, and
    // -1 gives 255 and 0.
    Uint8 left = static_cast<Uint8>(std::lround(255 * std::min(1.0f, 1.0f - pan)));
    Uint8 right = static_cast<Uint8>(std::lround(255 * std::min(1.0f, 1.0f + pan)));
    Mix_SetPanning(channel, left, right);
    return true;
}

// Gives -1 unless the id still owns its channel and the sound has not ended; a paused effect still
// counts. It changes no table, so callers may use it while walking them.
int MixerAudioBackend::channelOf(unsigned int id) const {
    auto it = _channelOfId.find(id);
    if (it == _channelOfId.end()) return -1;
    int ch = it->second;
    if (_idOnChannel[ch] != id || !Mix_Playing(ch)) return -1;
    return ch;
}

void MixerAudioBackend::forget(unsigned int id) {
    auto it = _channelOfId.find(id);
    if (it != _channelOfId.end()) {
        // The slot is cleared only if it still holds this id, so another effect's claim on the
        // channel survives.
        if (_idOnChannel[it->second] == id) _idOnChannel[it->second] = 0;
        _channelOfId.erase(it);
    }
    _gainOfId.erase(id);
    _pausedByAll.erase(id);
}

void MixerAudioBackend::stopEffect(unsigned int id) {
    int ch = channelOf(id);
    if (ch >= 0) Mix_HaltChannel(ch);
    // Done even when the sound has already ended, which clears the rows it left behind. The
    // channel is looked up first because this erases the mapping.
    forget(id);
}

void MixerAudioBackend::pauseEffect(unsigned int id) {
    int ch = channelOf(id);
    if (ch >= 0) pauseChannel(ch);
    // Taking the id out of the set makes an explicit pause outlast a later resumeAllEffects.
    _pausedByAll.erase(id);
}

void MixerAudioBackend::resumeEffect(unsigned int id) {
    int ch = channelOf(id);
    if (ch >= 0) Mix_Resume(ch);
    _pausedByAll.erase(id);
}

void MixerAudioBackend::pauseAllEffects() {
    for (const auto& entry : _channelOfId) {
        int ch = channelOf(entry.first);
        // Effects already paused by id are passed over and so not remembered. A second call adds
        // to the set without losing the ids from the first.
        if (ch >= 0 && !Mix_Paused(ch)) {
            pauseChannel(ch);
            _pausedByAll.insert(entry.first);
        }
    }
}

void MixerAudioBackend::resumeAllEffects() {
    for (unsigned int id : _pausedByAll) {
        int ch = channelOf(id);
        // Ids whose effects ended in the meantime give -1 and are skipped.
        if (ch >= 0) Mix_Resume(ch);
    }
    _pausedByAll.clear();
}

void MixerAudioBackend::stopAllEffects() {
    Mix_HaltChannel(-1);
    // All tables are emptied together, so each earlier id now reads as NONE.
    _channelOfId.clear();
    std::fill(_idOnChannel.begin(), _idOnChannel.end(), 0u);
    _gainOfId.clear();
    _pausedByAll.clear();
}

EffectState MixerAudioBackend::getEffectState(unsigned int id) const {
    int ch = channelOf(id);
    if (ch < 0) return EffectState::NONE;
    return Mix_Paused(ch) ? EffectState::PAUSED : EffectState::PLAYING;
}

void MixerAudioBackend::setEffectsVolume(float volume) {
    _effectsVolume = std::clamp(volume, 0.0f, 1.0f);
    // Recomputed from each effect's own gain, not from the channel's current level, so repeated
    // changes add up no rounding error. Going from 1 to 0.5 takes an effect of gain 0.5 from 64 to
    // 32.
    for (const auto& entry : _channelOfId) {
        int ch = channelOf(entry.first);
        if (ch >= 0)
            Mix_Volume(
                ch, static_cast<int>(std::lround(_gainOfId[entry.first] * _effectsVolume * MIX_MAX_VOLUME)));
    }
}

}  // namespace engine
