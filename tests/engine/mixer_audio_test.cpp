// The SDL2_mixer backend on SDL's dummy audio driver: files are really decoded and mixed, only
// nothing reaches a speaker.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <thread>

#include "EngineTestSupport.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/MixerAudioBackend.h"
#include "engine/base/Log.h"

using namespace engine;

namespace {

// A mono 16-bit WAV of a sine tone.
void writeTone(const std::string& path, double seconds) {
    const int rate = 22050;
    const auto samples = static_cast<uint32_t>(rate * seconds);
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 36 bytes of remaining header plus 2 per
    // sample. A 0.05 s tone has 1102 samples (1102.5 cut down), so 2204 bytes of data and a size
    // of 2240.
    u32(36 + samples * 2);
    out.write("WAVEfmt ", 8);
    // The format chunk is 16 bytes long and its fields must come in this order: PCM, one channel,
    // sample rate, bytes per second, bytes per frame, bits per sample.
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(samples * 2);
    for (uint32_t i = 0; i < samples; ++i)
        u16(static_cast<uint16_t>(int16_t(8000 * std::sin(i * 0.1))));
}

// Gives each test its own folder of generated sounds as the resource root, and a real mixer
// backend installed in the shared AudioEngine.
class MixerAudioTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // No sound card needed: SDL's dummy driver still decodes and mixes every file.
        ::setenv("SDL_AUDIODRIVER", "dummy", 0);
        // mkdtemp writes the name it picks over the X's, so this must be a writable array and not
        // a pointer to a literal.
        char pattern[] = "/tmp/quorridor-sound-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        FileUtils::getInstance()->setResourceRoot(dir);
        writeTone(dir + "/loop.wav", 0.5);
        writeTone(dir + "/blip.wav", 0.05);
        // It has the right first four bytes but no valid chunks after them, so the file is found
        // and the failure comes from decoding.
        std::ofstream(dir + "/broken.wav") << "RIFF but not really a sound";
        auto backend = MixerAudioBackend::create();
        ASSERT_NE(backend, nullptr) << "the dummy audio driver must open";
        AudioEngine::getInstance()->setBackend(std::move(backend));
    }
    void TearDown() override {
        // AudioEngine outlives the test, so the backend is taken out here, before the sound files
        // it plays are deleted and the engine is torn down.
        AudioEngine::getInstance()->setBackend(nullptr);
        std::system(("rm -rf '" + dir + "'").c_str());
        EngineTest::TearDown();
    }
    std::string dir;
};

TEST_F(MixerAudioTest, EffectsPlayPauseAndStopByIdAndAll) {
    AudioEngine* audio = AudioEngine::getInstance();
    unsigned int running = audio->playEffect("loop.mp3", true);  // served by loop.wav
    unsigned int breath = audio->playEffect("loop.wav", true);
    ASSERT_NE(running, 0u);
    ASSERT_NE(breath, 0u);
    EXPECT_NE(running, breath);
    EXPECT_EQ(audio->getEffectState(running), EffectState::PLAYING);

    // The order matters: one effect is paused by id first, then both by the general pause, so the
    // general resume has to tell the two kinds of pause apart.
    audio->pauseEffect(breath);
    audio->pauseAllEffects();
    EXPECT_EQ(audio->getEffectState(running), EffectState::PAUSED);
    audio->resumeAllEffects();
    EXPECT_EQ(audio->getEffectState(running), EffectState::PLAYING);
    EXPECT_EQ(audio->getEffectState(breath), EffectState::PAUSED) << "paused by id before: stays paused";

    audio->stopEffect(running);
    EXPECT_EQ(audio->getEffectState(running), EffectState::NONE);
    // The remaining effect is still paused here, so stopping all must reach paused effects as well
    // as playing ones.
    audio->stopAllEffects();
    EXPECT_EQ(audio->getEffectState(breath), EffectState::NONE);
}

TEST_F(MixerAudioTest, AOneShotEffectEndsByItselfAndItsIdIsThenForgotten) {
    AudioEngine* audio = AudioEngine::getInstance();
    unsigned int id = audio->playEffect("blip.wav");
    ASSERT_NE(id, 0u);
    // The clip lasts 0.05 s of real time on the mixer's side, so the test polls. The 5 s limit
    // only keeps a failure from hanging, and the check after the loop tells which of the two ended
    // it.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (audio->getEffectState(id) != EffectState::NONE && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(audio->getEffectState(id), EffectState::NONE);
    // Its channel is free again and a new effect there is not reachable through the old id.
    unsigned int next = audio->playEffect("loop.wav", true);
    // Stopping by an id that has ended must do nothing. If ids were bare channel numbers, this
    // could silence the new loop.
    audio->stopEffect(id);
    EXPECT_EQ(audio->getEffectState(next), EffectState::PLAYING);
}

TEST_F(MixerAudioTest, ManyLoopsAtOnceAndUndecodableFiles) {
    AudioEngine* audio = AudioEngine::getInstance();
    std::vector<unsigned int> ids;
    // SDL_mixer starts with 8 mixing channels, so 20 loops force the backend to add more. Checking
    // them all afterwards shows that no earlier loop was cut off to make room.
    for (int i = 0; i < 20; ++i)
        ids.push_back(audio->playEffect("loop.wav", true));
    for (unsigned int id : ids)
        EXPECT_EQ(audio->getEffectState(id), EffectState::PLAYING);
    LogCapture logs;
    // An id of 0 means that nothing was started, which is why the other tests check their ids
    // against 0.
    EXPECT_EQ(audio->playEffect("broken.wav"), 0u);
    EXPECT_TRUE(logs.contains("cannot decode"));
}

// A damaged file is said once per name, however often the game plays it, as an effect or as music;
// another damaged file is said once of its own.
TEST_F(MixerAudioTest, AnUndecodableFileIsSaidOncePerNameHoweverOftenItIsPlayed) {
    std::ofstream(dir + "/broken_too.wav") << "RIFF and nothing more";
    AudioEngine* audio = AudioEngine::getInstance();
    struct Case {
        const char* use;
        std::function<void(const std::string&)> play;
    };
    const Case cases[] = {
        {"effect", [audio](const std::string& name) { EXPECT_EQ(audio->playEffect(name), 0u); }},
        {"looped effect", [audio](const std::string& name) { EXPECT_EQ(audio->playEffect(name, true), 0u); }},
        {"preloaded effect", [audio](const std::string& name) { audio->preloadEffect(name); }},
        {"music", [audio](const std::string& name) { audio->playBackgroundMusic(name, true); }},
        {"preloaded music", [audio](const std::string& name) { audio->preloadBackgroundMusic(name); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.use);
        // A fresh mixer for each use: what one remembers does not hide the next one's first line.
        audio->setBackend(nullptr);
        auto backend = MixerAudioBackend::create();
        ASSERT_NE(backend, nullptr);
        audio->setBackend(std::move(backend));
        LogCapture logs;
        for (int i = 0; i < 5; ++i) {
            c.play("broken.wav");
            c.play("broken_too.wav");
        }
        EXPECT_EQ(logs.count("cannot decode " + dir + "/broken.wav"), 1) << logs.text();
        EXPECT_EQ(logs.count("cannot decode " + dir + "/broken_too.wav"), 1) << logs.text();
        EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    }
}

TEST_F(MixerAudioTest, MusicRestartsPausesAndStopsWithoutReleasing) {
    AudioEngine* audio = AudioEngine::getInstance();
    audio->playBackgroundMusic("loop.mp3");
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    audio->pauseBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    audio->resumeBackgroundMusic();
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    audio->stopBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    // Playing again after a stop must work from the same name, with no loading step in between.
    audio->playBackgroundMusic("loop.mp3");
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
}

}  // namespace
