#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/base/Log.h"

using namespace engine;

namespace {

// Every test starts on a fresh silent backend with the fixture sounds on the search paths.
class AudioTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        FileUtils::getInstance()->setSearchPaths({"audio/sound", "audio/later"});
        auto backend = std::make_unique<SilentAudioBackend>();
        // Taken before the move, which hands the backend to the engine and leaves the local
        // pointer empty.
        _silent = backend.get();
        audio()->setBackend(std::move(backend));
    }
    void TearDown() override {
        // The engine outlives the test, so the test's backend is given up here; _silent must not
        // be read after this.
        audio()->setBackend(nullptr);
        EngineTest::TearDown();
    }
    static AudioEngine* audio() { return AudioEngine::getInstance(); }

    SilentAudioBackend* _silent = nullptr;
};

TEST_F(AudioTest, TheEngineIsMadeOnceAndFallsBackToSilence) {
    EXPECT_EQ(AudioEngine::getInstance(), AudioEngine::getInstance());
    audio()->setBackend(nullptr);
    EXPECT_NE(dynamic_cast<SilentAudioBackend*>(audio()->getBackend()), nullptr);
}

// The silence a game falls back on (headless, no sound device) plays sounds without keeping a list
// of them, so a long run does not grow with each; one made for a test lists every start.
TEST_F(AudioTest, TheFallbackSilenceKeepsNoListOfTheSoundsItStarted) {
    audio()->setBackend(nullptr);
    auto* fallback = dynamic_cast<SilentAudioBackend*>(audio()->getBackend());
    ASSERT_NE(fallback, nullptr);
    for (int i = 0; i < 100; ++i)
        EXPECT_NE(0u, audio()->playEffect("jump.ogg"));
    EXPECT_TRUE(fallback->getStartedEffects().empty());
    auto listing = std::make_unique<SilentAudioBackend>();
    SilentAudioBackend* kept = listing.get();
    audio()->setBackend(std::move(listing));
    for (int i = 0; i < 3; ++i)
        audio()->playEffect("jump.ogg");
    EXPECT_EQ(3u, kept->getStartedEffects().size());
}

TEST_F(AudioTest, EffectIdsAreNonZeroAndDistinctAndLoopsLastUntilStopped) {
    std::set<unsigned int> ids;
    std::vector<unsigned int> oneShots;
    for (int i = 0; i < 3; ++i) {
        unsigned int id = audio()->playEffect("click.mp3", false, 1.5f, -0.5f, 0.25f);
        oneShots.push_back(id);
        ids.insert(id);
    }
    unsigned int run = audio()->playEffect("run_loop.mp3", true);
    unsigned int breath = audio()->playEffect("breath.mp3", true);
    ids.insert(run);
    ids.insert(breath);
    EXPECT_EQ(ids.size(), 5u) << "every start gets its own id";
    EXPECT_EQ(ids.count(0u), 0u) << "0 means nothing played";

    // Nothing is decoded, so a one-shot is over at once; the loops are live.
    for (unsigned int id : oneShots)
        EXPECT_EQ(audio()->getEffectState(id), EffectState::NONE);
    // Three one-shots and two loops were started. Just the loops are listed, in start order, while
    // getStartedEffects still holds the finished one-shots.
    EXPECT_EQ(_silent->getLiveEffects(), (std::vector<unsigned int>{run, breath}));
    const SilentAudioBackend::StartedEffect& first = _silent->getStartedEffects().front();
    EXPECT_EQ(first.path, enginetest::fixture("audio/sound/click.mp3"));
    EXPECT_FLOAT_EQ(first.params.pitch, 1.5f);
    EXPECT_FLOAT_EQ(first.params.pan, -0.5f);
    EXPECT_FLOAT_EQ(first.params.gain, 0.25f);

    // Sound does not follow the Director: a paused game keeps its loops going.
    Director::getInstance()->pause();
    runFrames(120);
    EXPECT_EQ(audio()->getEffectState(run), EffectState::PLAYING);

    audio()->stopEffect(run);
    EXPECT_EQ(audio()->getEffectState(run), EffectState::NONE);
    EXPECT_EQ(audio()->getEffectState(breath), EffectState::PLAYING) << "stopping one id leaves the others";
    audio()->stopEffect(run);  // a stale id is harmless
    audio()->stopEffect(0);
    EXPECT_EQ(_silent->getLiveEffects(), (std::vector<unsigned int>{breath}));

    // ids still holds the five ids from above, the stopped run among them, so a reused number
    // would be found.
    unsigned int later = audio()->playEffect("run_loop.mp3", true);
    EXPECT_EQ(ids.count(later), 0u) << "ids are not reused after a stop";
    audio()->stopAllEffects();
    EXPECT_TRUE(_silent->getLiveEffects().empty());
}

TEST_F(AudioTest, ResumeAllResumesOnlyWhatPauseAllPaused) {
    unsigned int a = audio()->playEffect("run_loop.mp3", true);
    unsigned int b = audio()->playEffect("breath.mp3", true);
    unsigned int c = audio()->playEffect("run_loop.mp3", true);

    audio()->resumeAllEffects();  // no pauseAll before: nothing to do
    // From here a is paused by id, and it takes resumeEffect to undo that, not resumeAllEffects.
    audio()->pauseEffect(a);
    audio()->resumeAllEffects();
    EXPECT_EQ(audio()->getEffectState(a), EffectState::PAUSED) << "resumeAll without pauseAll is a no-op";

    // Marks just the effects playing at this moment, b and c, as paused by pauseAll.
    audio()->pauseAllEffects();
    EXPECT_EQ(audio()->getEffectState(b), EffectState::PAUSED);
    EXPECT_EQ(audio()->getEffectState(c), EffectState::PAUSED);
    EXPECT_FALSE(_silent->isEffectPausedByPauseAll(a)) << "a was already paused by id";
    // The pause by id overrides the one from pauseAll, so c stays paused through the resumeAll
    // below.
    audio()->pauseEffect(c);  // paused by id while everything is paused
    unsigned int d = audio()->playEffect("breath.mp3", true);
    EXPECT_EQ(audio()->getEffectState(d), EffectState::PLAYING) << "a new effect plays despite pauseAll";

    audio()->resumeAllEffects();
    EXPECT_EQ(audio()->getEffectState(a), EffectState::PAUSED) << "paused by id before pauseAll";
    EXPECT_EQ(audio()->getEffectState(b), EffectState::PLAYING);
    EXPECT_EQ(audio()->getEffectState(c), EffectState::PAUSED) << "paused by id after pauseAll";
    EXPECT_EQ(audio()->getEffectState(d), EffectState::PLAYING);

    audio()->resumeEffect(a);
    EXPECT_EQ(audio()->getEffectState(a), EffectState::PLAYING);
    // Second round: a, b and d are playing and c is still paused by id. The call pauses a, b and
    // d, then b is resumed by hand, which leaves a and d for the first resumeAll. This pauseAll
    // did not pause c, so c stays as it was.
    audio()->pauseAllEffects();
    audio()->resumeEffect(b);  // resumed by id in between
    audio()->resumeAllEffects();
    audio()->resumeAllEffects();  // a second resumeAll has nothing left to resume
    EXPECT_EQ(audio()->getEffectState(a), EffectState::PLAYING);
    EXPECT_EQ(audio()->getEffectState(b), EffectState::PLAYING);
    EXPECT_EQ(audio()->getEffectState(c), EffectState::PAUSED);
}

TEST_F(AudioTest, EmptyNameIsSilentAndAMissingFileIsReportedOncePerName) {
    LogCapture capture;
    EXPECT_EQ(audio()->playEffect(""), 0u);
    EXPECT_EQ(audio()->playEffect("", true), 0u);
    audio()->playBackgroundMusic("");
    audio()->preloadEffect("");
    EXPECT_EQ(capture.text(), "") << "the game plays \"\" on purpose";

    // Reports are remembered for the whole process, so each run of this test uses new names.
    static int run = 0;
    ++run;
    const std::string effect = "gone_for_good_" + std::to_string(run) + ".mp3";
    const std::string track = "no_such_track_" + std::to_string(run) + ".mp3";
    EXPECT_EQ(audio()->playEffect(effect), 0u);
    EXPECT_EQ(audio()->playEffect(effect, true), 0u);
    audio()->preloadEffect(effect);
    // Two plays and a preload asked for the same missing name, and the three share one report.
    EXPECT_EQ(capture.count(effect), 1);
    audio()->playBackgroundMusic(track);
    audio()->playBackgroundMusic(track);
    EXPECT_EQ(capture.count(track), 1);

    // A name that resolves to no file stops in the engine: the backend records neither an effect
    // nor a music start.
    EXPECT_TRUE(_silent->getStartedEffects().empty());
    EXPECT_EQ(_silent->getMusicStartCount(), 0);
    EXPECT_FALSE(audio()->isBackgroundMusicPlaying());
}

TEST_F(AudioTest, Mp3NamesAreServedByShippedOggOrWav) {
    struct Case {
        const char* name;
        const char* served;  // relative to the fixtures folder; "" for none
    };
    const Case cases[] = {
        {"click.mp3", "audio/sound/click.mp3"},  // a real .mp3 wins over its .ogg
        {"jump.mp3", "audio/sound/jump.ogg"},
        {"door.mp3", "audio/sound/door.wav"},
        {"both.mp3", "audio/sound/both.ogg"},  // .ogg before .wav
        {"step.mp3", "audio/later/step.mp3"},  // the exact name, on any search path, comes first
        {"jump.wav", ""},                      // only .mp3 names have stand-ins
        {"nothing.mp3", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        // An empty served means the lookup must return an empty string, not a path into the
        // fixtures folder.
        std::string expected = c.served[0] ? enginetest::fixture(c.served) : "";
        EXPECT_EQ(AudioEngine::resolveSoundFile(c.name), expected) << c.name;
    }

    // Both kinds of sound go through the same lookup.
    EXPECT_NE(audio()->playEffect("jump.mp3"), 0u);
    EXPECT_EQ(_silent->getStartedEffects().back().path, enginetest::fixture("audio/sound/jump.ogg"));
    audio()->playBackgroundMusic("bg_playing.mp3");
    EXPECT_EQ(_silent->getMusicPath(), enginetest::fixture("audio/sound/bg_playing.ogg"));
    EXPECT_TRUE(audio()->isBackgroundMusicPlaying());
}

// A name is looked for once: a file added later is not seen (nothing searches the disk again)
// until the search paths change or the lookups are purged, and then it is.
TEST_F(AudioTest, ASoundNameIsLookedForOnceUntilTheSearchPathsChange) {
    char folder[] = "/tmp/quorridor-audio-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string root = folder;
    ASSERT_TRUE(FileUtils::createDirectories(root + "/sound"));
    auto* files = FileUtils::getInstance();
    files->setResourceRoot(root);
    files->setSearchPaths({"sound"});
    ASSERT_TRUE(FileUtils::writeFileAtomically(root + "/sound/beep.ogg", "ogg"));

    EXPECT_EQ(AudioEngine::resolveSoundFile("beep.mp3"), root + "/sound/beep.ogg");
    EXPECT_EQ(AudioEngine::resolveSoundFile("hum.mp3"), "");
    ASSERT_TRUE(FileUtils::writeFileAtomically(root + "/sound/beep.mp3", "mp3"));
    ASSERT_TRUE(FileUtils::writeFileAtomically(root + "/sound/hum.wav", "wav"));
    EXPECT_EQ(AudioEngine::resolveSoundFile("beep.mp3"), root + "/sound/beep.ogg") << "found once, kept";
    EXPECT_EQ(AudioEngine::resolveSoundFile("hum.mp3"), "") << "missing once, kept";

    files->setSearchPaths({"sound"});
    EXPECT_EQ(AudioEngine::resolveSoundFile("beep.mp3"), root + "/sound/beep.mp3");
    EXPECT_EQ(AudioEngine::resolveSoundFile("hum.mp3"), root + "/sound/hum.wav");
    std::remove((root + "/sound/beep.mp3").c_str());
    files->purgeCachedEntries();
    EXPECT_EQ(AudioEngine::resolveSoundFile("beep.mp3"), root + "/sound/beep.ogg");

    for (const char* name : {"beep.ogg", "hum.wav"})
        std::remove((root + "/sound/" + name).c_str());
    ::rmdir((root + "/sound").c_str());
    ::rmdir(root.c_str());
}

TEST_F(AudioTest, PlayingMusicAgainRestartsItAndStopKeepsTheData) {
    const std::string menu = enginetest::fixture("audio/sound/bg_menu.mp3");
    audio()->playBackgroundMusic("bg_menu.mp3");
    EXPECT_TRUE(audio()->isBackgroundMusicPlaying());
    EXPECT_EQ(_silent->getMusicLoops(), AudioBackend::kLoopForever);
    // The start count tells a restart from a resume: the first play gives 1, the next 2, pause and
    // resume leave it at 2, and play while paused makes it 3.
    EXPECT_EQ(_silent->getMusicStartCount(), 1);

    audio()->playBackgroundMusic("bg_menu.mp3");
    EXPECT_EQ(_silent->getMusicStartCount(), 2) << "the same track again starts over, it is not ignored";

    audio()->pauseBackgroundMusic();
    EXPECT_FALSE(audio()->isBackgroundMusicPlaying());
    EXPECT_TRUE(_silent->isMusicPaused());
    audio()->resumeBackgroundMusic();
    EXPECT_TRUE(audio()->isBackgroundMusicPlaying());
    EXPECT_EQ(_silent->getMusicStartCount(), 2) << "resume continues, it does not restart";

    audio()->pauseBackgroundMusic();
    audio()->playBackgroundMusic("bg_menu.mp3");
    EXPECT_TRUE(audio()->isBackgroundMusicPlaying()) << "play while paused starts over and plays";
    EXPECT_EQ(_silent->getMusicStartCount(), 3);

    audio()->stopBackgroundMusic();
    EXPECT_FALSE(audio()->isBackgroundMusicPlaying());
    EXPECT_TRUE(_silent->isMusicLoaded(menu)) << "stop keeps the decoded track by default";
    // Resume acts on a paused track; this one was ended by the stop, even though its data is still
    // loaded.
    audio()->resumeBackgroundMusic();
    EXPECT_FALSE(audio()->isBackgroundMusicPlaying()) << "a stopped track is not resumed";
    // The true argument releases the track's data, which the default stop above kept.
    audio()->stopBackgroundMusic(true);
    EXPECT_FALSE(_silent->isMusicLoaded(menu));

    // Without looping a track of no length is over at once.
    audio()->playBackgroundMusic("bg_menu.mp3", false);
    EXPECT_EQ(_silent->getMusicLoops(), 0);
    EXPECT_FALSE(audio()->isBackgroundMusicPlaying());
}

TEST_F(AudioTest, PreloadUnloadAndVolumesReachTheBackend) {
    const std::string click = enginetest::fixture("audio/sound/click.mp3");
    audio()->preloadEffect("click.mp3");
    EXPECT_TRUE(_silent->isEffectLoaded(click));
    // A loop is needed here: a one-shot would be over at once on this backend, and the NONE below
    // would prove nothing about unloading.
    unsigned int looped = audio()->playEffect("click.mp3", true);
    audio()->unloadEffect("click.mp3");
    EXPECT_FALSE(_silent->isEffectLoaded(click));
    EXPECT_EQ(audio()->getEffectState(looped), EffectState::NONE) << "unloading stops what plays the file";
    audio()->preloadBackgroundMusic("bg_menu.mp3");
    EXPECT_TRUE(_silent->isMusicLoaded(enginetest::fixture("audio/sound/bg_menu.mp3")));
    EXPECT_FALSE(audio()->isBackgroundMusicPlaying());

    EXPECT_FLOAT_EQ(audio()->getEffectsVolume(), 1.0f);
    // 3.0 lies above the range and is cut to 1.0, while the 0.5 for music is kept and must turn up
    // in the new backend.
    audio()->setEffectsVolume(3.0f);
    audio()->setBackgroundMusicVolume(0.5f);
    EXPECT_FLOAT_EQ(audio()->getEffectsVolume(), 1.0f) << "volumes are clamped to 0..1";
    auto fresh = std::make_unique<SilentAudioBackend>();
    SilentAudioBackend* next = fresh.get();
    // The engine takes the new backend in place of the fixture's, so from here on next is read and
    // _silent no longer.
    audio()->setBackend(std::move(fresh));
    EXPECT_FLOAT_EQ(next->getMusicVolume(), 0.5f) << "a new backend gets the current volumes";
    // Volumes belong to the engine, which lives on after this test, so the music volume goes back
    // to 1.0 for the tests that follow.
    audio()->setBackgroundMusicVolume(1.0f);
    EXPECT_FLOAT_EQ(next->getMusicVolume(), 1.0f);
}

}  // namespace
