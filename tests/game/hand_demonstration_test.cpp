// The hand's demonstration on a bare host, with the settings of the menu and of the tutorials: when
// it presses, how it drags along its curve and lets go, how it waits and comes round again, how it
// ends when it is stopped or its host says no, and that it runs without the hand's pictures.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BaseLayerTestSupport.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "frame/CommonConstant.h"
#include "screens/GuideHand.h"
#include "screens/HandDemonstration.h"

namespace {

using baselayertest::BaseLayerTest;
using engine::Vec2;

// What the host heard, frame by frame.
struct Heard {
    std::vector<long> presses, letGos, shown;
    std::vector<Vec2> pressedAt;
    std::vector<std::pair<long, Vec2>> follows;
};

struct Kind {
    const char* name;
    HandDemonstration::Settings settings;
};

HandDemonstration::Settings settingsOf(float move, HandDemonstration::Pause pause, bool pins) {
    HandDemonstration::Settings s;
    s.moveSeconds = move;
    s.holdSeconds = 0.5f;
    s.pauseSeconds = 1.0f;
    s.pause = pause;
    s.pinsLastFrames = pins;
    return s;
}

// The menu's and the tutorials' settings.
const Kind kKinds[] = {
    {"the menu", settingsOf(3.0f, HandDemonstration::Pause::HAND_FADES, true)},
    {"a tutorial", settingsOf(1.5f, HandDemonstration::Pause::HAND_HIDDEN, false)},
};

constexpr float kPressSeconds = 4 * GuideHand::FRAME_SECONDS;
constexpr float kLiftSeconds = 2 * GuideHand::FRAME_SECONDS;

long frames(float seconds) {
    return static_cast<long>(seconds * 60.0f + 0.5f);
}

class HandDemonstrationTest : public BaseLayerTest {
protected:
    void SetUp() override {
        BaseLayerTest::SetUp();
        _unit = CommonConstant::UNIT_SIZE;
        CommonConstant::applyUnitSize(CommonConstant::UNIT_SIZE_IPAD);
        host = engine::Layer::create();
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(host);
        engine::Director::getInstance()->runWithScene(scene);
        runFrames(1);
    }

    void TearDown() override {
        CommonConstant::applyUnitSize(_unit);
        BaseLayerTest::TearDown();
    }
    // A fresh host, as for a new test (the cases of a table run one after the other).
    void restart() {
        TearDown();
        demonstration = HandDemonstration();
        heard = Heard();
        frame = 0;
        mayShow = true;
        SetUp();
    }
    // Sets the demonstration up on the host, the hand on it, and shows it once.
    void start(const HandDemonstration::Settings& settings) {
        HandDemonstration::Host h;
        h.path = [this] {
            HandDemonstration::Path path = HandDemonstration::swapPath(from, to);
            path.handAnchor = anchor;
            return path;
        };
        h.press = [this](const Vec2& p) {
            heard.presses.push_back(frame);
            heard.pressedAt.push_back(p);
        };
        h.follow = [this](const Vec2& p) { heard.follows.push_back({frame, p}); };
        h.letGo = [this] { heard.letGos.push_back(frame); };
        h.shown = [this] { heard.shown.push_back(frame); };
        h.mayShow = [this] { return mayShow; };
        demonstration.setUp(host, settings, std::move(h));
        demonstration.putHandOn(host, 2);
        demonstration.show();
    }
    void step(long n) {
        for (long i = 0; i < n; ++i) {
            ++frame;
            runFrames(1);
        }
    }

    engine::Layer* host = nullptr;
    HandDemonstration demonstration;
    Heard heard;
    long frame = 0;
    bool mayShow = true;
    const Vec2 from = Vec2(200.0f, 300.0f);
    const Vec2 to = Vec2(600.0f, 300.0f);
    const Vec2 anchor = Vec2(0.0f, 1.0f);

private:
    engine::Size _unit;
};

TEST_F(HandDemonstrationTest, ItPressesDragsAlongItsCurveLetsGoWithoutTheMoveAndComesRoundAgain) {
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        restart();
        const HandDemonstration::Settings& s = kind.settings;
        start(s);
        engine::Sprite* hand = demonstration.getHand();
        ASSERT_NE(hand, nullptr);
        EXPECT_EQ(hand->getParent(), host);
        EXPECT_EQ(hand->getAnchorPoint(), anchor);
        EXPECT_EQ(hand->getPosition(), from);

        const long round =
            frames(kPressSeconds + s.moveSeconds + s.holdSeconds + kLiftSeconds + s.pauseSeconds);
        step(2 * round + 30);
        ASSERT_GE(heard.presses.size(), 2u);
        // The press comes once the pressing gesture has played, at the start of the curve.
        EXPECT_NEAR(heard.presses[0], frames(kPressSeconds), 2);
        EXPECT_EQ(heard.pressedAt[0], from);
        // It lets go after the move, the hold and the lifting gesture, and tells the host each time.
        ASSERT_GE(heard.letGos.size(), 2u);
        EXPECT_NEAR(heard.letGos[0] - heard.presses[0], frames(s.moveSeconds + s.holdSeconds + kLiftSeconds),
                    2);
        EXPECT_EQ(heard.shown, heard.letGos);
        // And presses again after the pause and the pressing gesture.
        EXPECT_NEAR(heard.presses[1] - heard.letGos[0], frames(s.pauseSeconds + kPressSeconds), 2);

        // Between the press and the letting go the host hears the hand every frame, along a curve that
        // rises above the straight line and ends at the other room.
        std::vector<Vec2> first;
        for (const auto& [when, where] : heard.follows)
            if (when > heard.presses[0] && when <= heard.letGos[0]) first.push_back(where);
        EXPECT_NEAR(static_cast<long>(first.size()), heard.letGos[0] - heard.presses[0], 1);
        ASSERT_FALSE(first.empty());
        const Vec2 middle = first.at(static_cast<size_t>(frames(s.moveSeconds / 2.0f)));
        EXPECT_GT(middle.y, from.y + 0.4f * CommonConstant::UNIT_SIZE.height) << "half-way it rides high";
        EXPECT_LT(first.back().distance(to), 0.01f) << "it holds at the end";
        for (const auto& [when, where] : heard.follows)
            EXPECT_FALSE(when > heard.letGos[0] && when <= heard.presses[1])
                << "it follows nothing in the pause";
        demonstration.stop();
    }
}

TEST_F(HandDemonstrationTest, InThePauseTheMenusHandFadesWhereItLetGoAndATutorialsIsHidden) {
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        restart();
        start(kind.settings);
        while (heard.letGos.empty() && frame < 600)
            step(1);
        ASSERT_FALSE(heard.letGos.empty());
        engine::Sprite* hand = demonstration.getHand();
        const bool fades = kind.settings.pause == HandDemonstration::Pause::HAND_FADES;
        EXPECT_EQ(hand->isVisible(), fades);
        EXPECT_LT(hand->getPosition().distance(to), 0.01f);
        const long letGo = heard.letGos[0];
        step(frames(GuideHand::FADE_SECONDS) / 2);
        EXPECT_GT(hand->getOpacity(), 0);
        EXPECT_LT(hand->getOpacity(), 255);
        step(frames(GuideHand::FADE_SECONDS));
        EXPECT_EQ(hand->getOpacity(), 0);
        EXPECT_EQ(hand->isVisible(), fades);
        EXPECT_EQ(host->isScheduled(HandDemonstration::SHOW_AGAIN_KEY), !fades) << "who waits";
        step(letGo + frames(kind.settings.pauseSeconds) + 2 - frame);
        EXPECT_TRUE(hand->isVisible());
        EXPECT_EQ(hand->getOpacity(), 255) << "the next showing";
        EXPECT_EQ(hand->getPosition(), from);
        demonstration.stop();
    }
}

TEST_F(HandDemonstrationTest, StoppedAtAnyStepItLetsGoOnceAndNeverComesBack) {
    // Seconds after the first show: in the pressing gesture, in the drag, in the hold, in the pause.
    const float moments[] = {0.1f, 1.0f, 2.0f, 3.6f, 4.5f};
    for (const Kind& kind : kKinds) {
        for (float moment : moments) {
            SCOPED_TRACE(std::string(kind.name) + " at " + std::to_string(moment));
            restart();
            start(kind.settings);
            step(frames(moment));
            const size_t letGos = heard.letGos.size();
            const size_t presses = heard.presses.size();
            engine::Sprite* hand = demonstration.getHand();
            hand->retain();
            demonstration.stop();
            EXPECT_EQ(demonstration.getHand(), nullptr);
            EXPECT_EQ(hand->getParent(), nullptr);
            EXPECT_EQ(hand->getNumberOfRunningActions(), 0u);
            hand->release();
            EXPECT_EQ(heard.letGos.size(), letGos + 1) << "the host lets go of what the hand held";
            const size_t follows = heard.follows.size();
            step(frames(10.0f));
            EXPECT_EQ(heard.presses.size(), presses);
            EXPECT_EQ(heard.letGos.size(), letGos + 1);
            EXPECT_EQ(heard.follows.size(), follows);
            demonstration.stop();
            EXPECT_EQ(heard.letGos.size(), letGos + 1) << "a second stop does nothing";
        }
    }
}

TEST_F(HandDemonstrationTest, AHostThatSaysNoEndsTheLoopAfterTheShowingUnderWay) {
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        restart();
        start(kind.settings);
        step(frames(1.0f));
        mayShow = false;
        step(frames(10.0f));
        EXPECT_EQ(heard.presses.size(), 1u);
        EXPECT_EQ(heard.letGos.size(), 1u) << "the showing under way ends as usual";
        EXPECT_NE(demonstration.getHand(), nullptr);
        demonstration.stop();
    }
}

TEST_F(HandDemonstrationTest, WithoutTheHandsPicturesAnEmptyHandStillShowsTheMove) {
    const std::string missing = std::string("no sprite frame named \"") + GuideHand::LAST_PRESSING_FRAME;
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        restart();
        engine::FileUtils::getInstance()->setSearchPaths(
            {"sound", "fonts", "iPad", "iPad/Characters", "iPad/Play"});
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
        engine::LogCapture said;
        start(kind.settings);
        ASSERT_NE(demonstration.getHand(), nullptr);
        EXPECT_EQ(demonstration.getHand()->getSpriteFrame(), nullptr) << "an empty hand";
        // The gestures take no time: the press comes at once, the rest on time.
        while (heard.presses.empty() && frame < 60)
            step(1);
        EXPECT_LE(frame, 2);
        EXPECT_EQ(heard.pressedAt.at(0), from);
        // The showing asks for the pressing gesture's frames; the menu's hand names its last one again
        // when the drag starts, and the log says each time that it is missing.
        EXPECT_EQ(said.count(missing), kind.settings.pinsLastFrames ? 2 : 1) << said.text();
        const HandDemonstration::Settings& s = kind.settings;
        step(2 * frames(s.moveSeconds + s.holdSeconds + s.pauseSeconds) + 30);
        ASSERT_GE(heard.presses.size(), 2u);
        ASSERT_GE(heard.letGos.size(), 1u);
        EXPECT_NEAR(heard.letGos[0] - heard.presses[0], frames(s.moveSeconds + s.holdSeconds), 2);
        EXPECT_FALSE(heard.follows.empty());
        demonstration.stop();
    }
}

}  // namespace
