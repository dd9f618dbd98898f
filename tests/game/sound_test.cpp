// The sound vocabulary through the engine's silent audio backend, which records every start.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/EngineTestSupport.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/SilentAudioBackend.h"
#include "frame/CommonConstant.h"
#include "frame/GameUtils.h"
#include "frame/GlobalConstant.h"
#include "services/SoundService.h"

namespace {

class SoundTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Sound files found by name through the "sound" folder, as the game's search paths have it.
        engine::FileUtils::getInstance()->setResourceRoot(std::string(QUORRIDOR_FIXTURES_DIR) + "/sound");
        auto backend = std::make_unique<engine::SilentAudioBackend>();
        silent = backend.get();
        engine::AudioEngine::getInstance()->setBackend(std::move(backend));
        CommonConstant::isSoundOn = true;
        CommonConstant::isMusicOn = true;
        GlobalConstant::isSoundOn = true;
    }
    void TearDown() override {
        engine::AudioEngine::getInstance()->setBackend(nullptr);
        CommonConstant::isSoundOn = true;
        CommonConstant::isMusicOn = true;
        GlobalConstant::isSoundOn = true;
        EngineTest::TearDown();
    }
    // The file names of the effects started so far.
    std::vector<std::string> started() const {
        std::vector<std::string> names;
        for (const auto& effect : silent->getStartedEffects()) {
            names.push_back(effect.path.substr(effect.path.find_last_of('/') + 1));
            EXPECT_FALSE(effect.params.loop);
            EXPECT_FLOAT_EQ(effect.params.pitch, 1.0f);
            EXPECT_FLOAT_EQ(effect.params.pan, 0.0f);
            EXPECT_FLOAT_EQ(effect.params.gain, 1.0f);
        }
        return names;
    }

    engine::SilentAudioBackend* silent = nullptr;
};

TEST_F(SoundTest, InterfaceSoundsPlayByNumberWhateverThePlayersSwitchSays) {
    CommonConstant::isSoundOn = false;  // the player's switch does not silence the message boxes
    for (int number = 0; number <= 8; ++number)
        GameUtils::playSoundEffect(static_cast<SOUND_EFFECT>(number));
    EXPECT_EQ(started(), (std::vector<std::string>{"btn_click.mp3", "sfx_select.mp3", "sfx_bonus.mp3",
                                                   "sfx_popup_close.mp3", "sfx_popup_open.mp3",
                                                   "sfx_push1.mp3", "sfx_push2.mp3"}));
    // Only the frame's own switch does.
    GlobalConstant::isSoundOn = false;
    GameUtils::playSoundEffect(SOUND_EFFECT::SFX_PUSH_2);
    EXPECT_EQ(started().size(), 7u);
}

TEST_F(SoundTest, GameEffectsAndMusicFollowThePlayersSwitches) {
    EXPECT_NE(SoundService::playGameEffect(CommonConstant::SOUND_ROTATE_BLOCK), 0u);
    EXPECT_EQ(SoundService::playGameEffect(CommonConstant::SOUND_FINISH_MOVE_BLOCK), 0u)
        << "the empty name is silence";
    CommonConstant::isSoundOn = false;
    EXPECT_EQ(SoundService::playGameEffect(CommonConstant::SOUND_GET_KEY), 0u);
    EXPECT_EQ(started(), std::vector<std::string>{"rotation.mp3"});

    SoundService::playMusic(CommonConstant::SOUND_MENU_BACKGROUND);
    EXPECT_EQ(silent->getMusicPath().substr(silent->getMusicPath().find_last_of('/') + 1), "bg_menu.mp3");
    EXPECT_EQ(silent->getMusicLoops(), engine::AudioBackend::kLoopForever);
    CommonConstant::isMusicOn = false;
    SoundService::playMusic(CommonConstant::SOUND_PLAYING_BACKGROUND);
    EXPECT_EQ(silent->getMusicStartCount(), 1);
}

TEST_F(SoundTest, LoopedGameEffectsLastUntilStoppedByTheirId) {
    const unsigned int running = SoundService::playGameEffect(CommonConstant::SOUND_ROTATE_BLOCK, true);
    const unsigned int once = SoundService::playGameEffect(CommonConstant::SOUND_GET_KEY);
    const unsigned int ladder = SoundService::playGameEffect("btn_click.mp3", true);
    ASSERT_NE(running, 0u);
    ASSERT_NE(ladder, 0u);
    ASSERT_NE(once, 0u);
    ASSERT_EQ(silent->getStartedEffects().size(), 3u);
    EXPECT_TRUE(silent->getStartedEffects()[0].params.loop);
    EXPECT_FALSE(silent->getStartedEffects()[1].params.loop);
    // A one-shot is over at once in the silent backend; the loops last.
    EXPECT_EQ(silent->getLiveEffects(), (std::vector<unsigned int>{running, ladder}));
    // Stopping one loop leaves the other; id 0 and a stopped id change nothing.
    SoundService::stopGameEffect(running);
    SoundService::stopGameEffect(0);
    SoundService::stopGameEffect(running);
    EXPECT_EQ(silent->getLiveEffects(), std::vector<unsigned int>{ladder});
    SoundService::stopGameEffect(ladder);
    EXPECT_TRUE(silent->getLiveEffects().empty());
    // Behind the player's switch a loop does not start at all.
    CommonConstant::isSoundOn = false;
    EXPECT_EQ(SoundService::playGameEffect(CommonConstant::SOUND_ROTATE_BLOCK, true), 0u);
    EXPECT_TRUE(silent->getLiveEffects().empty());
}

}  // namespace
