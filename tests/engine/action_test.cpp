// The concrete actions and eases, stepped through whole frames of 1/60 s as the game steps them.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "engine/action/ActionEase.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

// Runs actions on a node in a live scene and compares the node's state with values worked out by
// hand at chosen frames. SetUp puts `_node` at (10, 20) in a running scene, a test hands it
// actions, and frame() drives the Director's main loop by 1/60 s steps, so 0.5 s is 30 frames.
// Nothing is expected to change between runAction and the next frame. Many tests loop over a table
// of cases on the same node, so they set back the position, rotation or frame count that an
// earlier case has changed.
class ActionTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        _scene = Scene::create();
        Director::getInstance()->runWithScene(_scene);
        _node = Node::create();
        _node->setPosition(10, 20);
        _scene->addChild(_node);
        _node->retain();  // tests look at the node after actions remove it
    }
    void TearDown() override {
        // Balances the retain in SetUp, and comes before the base class resets the Director.
        _node->release();
        EngineTest::TearDown();
    }

    // Steps one frame and counts it, so callbacks can note the frame they ran on.
    void frame(int n = 1) {
        for (int i = 0; i < n; ++i) {
            runFrames(1);
            // Counted after the step, so a callback that runs during the 30th frame still reads
            // 29. That is why the callbacks below record `_frame + 1`.
            ++_frame;
        }
    }

    Scene* _scene = nullptr;
    Node* _node = nullptr;
    // Frames completed so far. A test that loops over cases puts it back to 0 when its expected
    // frame numbers count from the start of each case.
    int _frame = 0;
};

TEST_F(ActionTest, HalfSecondMovesArriveExactlyOnTheThirtiethFrame) {
    // Two control points, then the end point. BezierTo takes the end as a place, (100, 0);
    // BezierBy adds it to the start, (10, 20) + (100, 0) = (110, 20).
    const BezierConfig curve{{0, 50}, {100, 50}, {100, 0}};
    struct Case {
        const char* name;
        std::function<FiniteTimeAction*()> make;
        Vec2 target;
    };
    const Case cases[] = {
        {"MoveTo", [] { return MoveTo::create(0.5f, Vec2(300, 200)); }, {300, 200}},
        {"MoveBy", [] { return MoveBy::create(0.5f, Vec2(100, -15)); }, {110, 5}},
        {"BezierTo", [&] { return BezierTo::create(0.5f, curve); }, {100, 0}},
        {"BezierBy", [&] { return BezierBy::create(0.5f, curve); }, {110, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        _node->setPosition(10, 20);
        _node->runAction(c.make());
        EXPECT_EQ(_node->getPosition(), Vec2(10, 20)) << "runAction itself does not move the node";
        frame();
        EXPECT_NE(_node->getPosition(), Vec2(10, 20)) << "the first frame already moves";
        // With the frame above this makes 29 of the 30 frames in 0.5 s, so one more frame must
        // finish the move.
        frame(28);
        EXPECT_NE(_node->getPosition(), c.target) << "not there on frame 29";
        EXPECT_EQ(_node->getNumberOfRunningActions(), 1u);
        frame();
        // Compared without a tolerance, so the last step has to land on the target itself; a sum
        // of thirty small steps could miss it by a rounding error.
        EXPECT_EQ(_node->getPosition(), c.target) << "exactly there on frame 30";
        EXPECT_EQ(_node->getNumberOfRunningActions(), 0u) << "a finished action is gone";
    }
}

TEST_F(ActionTest, CurvesPassThroughTheirMiddlePoint) {
    // Halfway along a cubic curve: (p0 + 3c1 + 3c2 + p3) / 8.
    _node->setPosition(0, 0);
    // From the origin, halfway gives x = (0 + 3*0 + 3*160 + 160) / 8 = 80 and y = (0 + 3*80 + 3*80
    // + 0) / 8 = 60.
    _node->runAction(BezierTo::create(1.0f, BezierConfig{{0, 80}, {160, 80}, {160, 0}}));
    frame(30);
    EXPECT_NEAR(_node->getPositionX(), 80.0f, 1e-3f);
    EXPECT_NEAR(_node->getPositionY(), 60.0f, 1e-3f);
}

TEST_F(ActionTest, EasesKeepTheirEndsAndBendTheRightWay) {
    enum Side { BELOW, ABOVE };
    struct Case {
        const char* name;
        std::function<ActionEase*(ActionInterval*)> wrap;
        // Where the eased x lies at a quarter and at three quarters of the time. The move covers
        // 100 in 1 s, so without an ease x would be 25 and 75 there. An in-out ease starts slow
        // and ends fast, hence BELOW and then ABOVE.
        Side at25, at75;  // compared with the straight line
    };
    const Case cases[] = {
        {"ExponentialIn", [](ActionInterval* a) { return EaseExponentialIn::create(a); }, BELOW, BELOW},
        {"ExponentialOut", [](ActionInterval* a) { return EaseExponentialOut::create(a); }, ABOVE, ABOVE},
        {"ExponentialInOut", [](ActionInterval* a) { return EaseExponentialInOut::create(a); }, BELOW, ABOVE},
        {"ElasticOut", [](ActionInterval* a) { return EaseElasticOut::create(a); }, ABOVE, ABOVE},
        {"ElasticIn", [](ActionInterval* a) { return EaseElasticIn::create(a); }, BELOW, BELOW},
        {"SineInOut", [](ActionInterval* a) { return EaseSineInOut::create(a); }, BELOW, ABOVE},
        {"In(2)", [](ActionInterval* a) { return EaseIn::create(a, 2.0f); }, BELOW, BELOW},
        {"Out(2)", [](ActionInterval* a) { return EaseOut::create(a, 2.0f); }, ABOVE, ABOVE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ActionEase* ease = c.wrap(MoveTo::create(1.0f, Vec2(100, 0)));
        ASSERT_NE(ease, nullptr);
        // The ends are compared exactly because a bare exponential curve misses them: 2^(10(t-1))
        // is about 0.001 at t = 0, not 0. An ease that started or ended off its mark would make
        // the node jump.
        EXPECT_EQ(ease->ease(0.0f), 0.0f);
        EXPECT_EQ(ease->ease(1.0f), 1.0f);
        EXPECT_FLOAT_EQ(ease->getDuration(), 1.0f);

        _node->setPosition(0, 0);
        _node->runAction(ease);
        frame(15);
        float x = _node->getPositionX();
        EXPECT_TRUE(c.at25 == BELOW ? x < 25.0f : x > 25.0f) << "x at a quarter: " << x;
        // 15 + 30 = 45 frames, three quarters of the second; the last 15 frames complete it.
        frame(30);
        x = _node->getPositionX();
        EXPECT_TRUE(c.at75 == BELOW ? x < 75.0f : x > 75.0f) << "x at three quarters: " << x;
        frame(15);
        EXPECT_EQ(_node->getPosition(), Vec2(100, 0)) << "an eased move still ends on its target";
        EXPECT_EQ(_node->getNumberOfRunningActions(), 0u);
    }
}

TEST_F(ActionTest, SequenceReachesEachStepOnItsFrame) {
    std::vector<int> callbackFrames;
    // The steps end on frames 30, 30, 45 and 75: the callback takes no time, so it runs in the
    // same step that ends the first move. The MoveBy starts where that move arrived, so it goes
    // from (200, 20) to (200, 120).
    auto* sequence = Sequence::create(
        MoveTo::create(0.5f, Vec2(200, 20)), CallFunc::create([&] { callbackFrames.push_back(_frame + 1); }),
        MoveBy::create(0.25f, Vec2(0, 100)), MoveTo::create(0.5f, Vec2(0, 0)), nullptr);
    ASSERT_NE(sequence, nullptr);
    EXPECT_FLOAT_EQ(sequence->getDuration(), 1.25f);
    sequence->setTag(7);
    _node->runAction(sequence);

    struct Check {
        int frame;
        Vec2 position;
        bool exact;
    };
    const Check checks[] = {
        {29, {0, 0}, false}, {30, {200, 20}, true}, {45, {200, 120}, true},
        {74, {0, 0}, false}, {75, {0, 0}, true},
    };
    for (const Check& check : checks) {
        // Steps only the frames still missing, 29, 1, 15, 29 and 1 in turn, so the checks must
        // stay in ascending order of frame.
        frame(check.frame - _frame);
        SCOPED_TRACE("frame " + std::to_string(check.frame));
        if (check.exact) {
            EXPECT_EQ(_node->getPosition(), check.position);
        } else {
            EXPECT_NE(_node->getPosition(), check.position);
        }
        if (check.frame == 30) {
            EXPECT_EQ(callbackFrames, std::vector<int>{30}) << "the callback runs on arrival";
        }
    }
    EXPECT_EQ(_node->getActionByTag(7), nullptr);
    EXPECT_EQ(callbackFrames.size(), 1u);
}

TEST_F(ActionTest, SequenceFormsAndBadInput) {
    auto* a = DelayTime::create(0.5f);
    auto* b = DelayTime::create(0.25f);
    auto* c = DelayTime::create(1.0f);
    // The same three delays go into several groups here, which works for this test because none of
    // the groups is run; only their counts and durations are read. `c` stands after the null and
    // is left out, so the length is 0.5 + 0.25 = 0.75.
    Sequence* untilNull = Sequence::create(a, b, nullptr, c);
    ASSERT_NE(untilNull, nullptr);
    EXPECT_EQ(untilNull->getActionCount(), 2u) << "the variadic form ends at the first null";
    EXPECT_FLOAT_EQ(untilNull->getDuration(), 0.75f);
    Sequence* fromList = Sequence::create({a, b, c});
    ASSERT_NE(fromList, nullptr);
    EXPECT_FLOAT_EQ(fromList->getDuration(), 1.75f);
    Sequence* fromVector = Sequence::create(std::vector<FiniteTimeAction*>{c, a});
    ASSERT_NE(fromVector, nullptr);
    EXPECT_FLOAT_EQ(fromVector->getDuration(), 1.5f);
    Spawn* spawn = Spawn::create(a, c, nullptr);
    ASSERT_NE(spawn, nullptr);
    EXPECT_FLOAT_EQ(spawn->getDuration(), 1.0f) << "a spawn lasts as long as its longest action";

    struct Bad {
        const char* name;
        std::function<Action*()> make;
        const char* log;
    };
    // Bad input yields a null action and a log message containing the given fragment. A null
    // inside a list is an error, unlike in the variadic form, where it marks the end.
    const Bad bad[] = {
        {"empty sequence", [] { return Sequence::create(std::vector<FiniteTimeAction*>{}); }, "no actions"},
        {"null in a list",
         [&] {
             return Sequence::create({a, nullptr});
         },
         "is null"},
        {"empty spawn", [] { return Spawn::create(std::vector<FiniteTimeAction*>{}); }, "no actions"},
        {"repeat of nothing", [] { return Repeat::create(nullptr, 2); }, "null"},
        {"blink without blinks", [] { return Blink::create(1.0f, 0); }, "at least one"},
        {"ease of nothing", [] { return EaseExponentialOut::create(nullptr); }, "null"},
        {"negative rate", [] { return EaseIn::create(DelayTime::create(1), -2.0f); }, "rate"},
        {"zero period", [] { return EaseElasticOut::create(DelayTime::create(1), 0.0f); }, "period"},
    };
    for (const Bad& input : bad) {
        SCOPED_TRACE(input.name);
        // A capture for each case, so a message logged for an earlier input cannot satisfy this
        // one.
        LogCapture logs;
        EXPECT_EQ(input.make(), nullptr);
        EXPECT_TRUE(logs.contains(input.log)) << logs.text();
    }
}

TEST_F(ActionTest, RepeatAndRepeatForeverStartEachRunInTheStepThatEndsThePrevious) {
    // A run begins with its callback, so the frames of the callbacks show where each run starts.
    struct Case {
        const char* name;
        bool forever;
    };
    for (const Case& c : {Case{"Repeat", false}, Case{"RepeatForever", true}}) {
        SCOPED_TRACE(c.name);
        std::vector<int> frames;
        auto* run = Sequence::create(CallFunc::create([&] { frames.push_back(_frame + 1); }),
                                     MoveBy::create(0.25f, Vec2(10, 0)), nullptr);
        _node->setPosition(0, 0);
        Action* action = c.forever ? static_cast<Action*>(RepeatForever::create(run))
                                   : static_cast<Action*>(Repeat::create(run, 4));
        action->setTag(3);
        _node->runAction(action);
        frame(59);
        // The first callback runs in frame 1. Each move lasts 15 frames, and the step that ends a
        // run also starts the next, so the later callbacks come on 15, 30 and 45, not one frame
        // later each time.
        EXPECT_EQ(frames, (std::vector<int>{1, 15, 30, 45}));
        // 59 frames at 10 per 15 frames is 39.333. Time lost between runs would leave the node
        // short of this.
        EXPECT_NEAR(_node->getPositionX(), 39.333f, 1e-2f);
        frame();
        EXPECT_EQ(_node->getPositionX(), 40.0f) << "four runs of 10 each";
        if (c.forever) {
            frame(15);
            // The endless form starts a fifth run on frame 60 and a sixth on frame 75. The counted
            // form stops at four, with no extra callback on frame 60.
            EXPECT_EQ(frames.size(), 6u);
            EXPECT_NE(_node->getActionByTag(3), nullptr);
            // An endless action does not finish by itself and would go on moving the node.
            _node->stopAllActions();
        } else {
            EXPECT_EQ(_node->getActionByTag(3), nullptr) << "four runs and the repeat is over";
            frame(15);
            EXPECT_EQ(frames.size(), 4u);
        }
        // The expected callback frames count from 1 in both cases.
        _frame = 0;
    }
}

TEST_F(ActionTest, NestedRepeatsTurnByWholeSteps) {
    // The used teleport pad: a full turn in 0.5 s, five times; the endless pad: a turn every 1 s.
    Node* used = Node::create();
    Node* endless = Node::create();
    _scene->addChild(used);
    _scene->addChild(endless);
    // Five turns of 30 frames end on frame 150 at 5 * 360 = 1800. The angle is not wrapped into
    // one turn, and the exact comparison allows no error to build up from run to run.
    used->runAction(Repeat::create(RotateBy::create(0.5f, 360), 5));
    // A quarter turn takes 15 frames, so frame 30 shows two quarters, 180, and frame 150 shows
    // ten, 900. The inner repeat must start over each time the outer loop runs it again.
    endless->runAction(RepeatForever::create(Repeat::create(RotateBy::create(0.25f, 90), 4)));
    frame(30);
    EXPECT_EQ(used->getRotation(), 360.0f);
    EXPECT_EQ(endless->getRotation(), 180.0f);
    frame(120);
    EXPECT_EQ(used->getRotation(), 1800.0f);
    EXPECT_EQ(used->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(endless->getRotation(), 900.0f);
    EXPECT_EQ(endless->getNumberOfRunningActions(), 1u);
}

TEST_F(ActionTest, RepeatedInstantRunsAllAtOnce) {
    int calls = 0;
    // A run of an instant takes no time, so all three fit into the first step instead of taking a
    // frame each.
    _node->runAction(Repeat::create(CallFunc::create([&] { ++calls; }), 3));
    EXPECT_EQ(calls, 0);
    frame();
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(_node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, SpawnRunsTogetherAndFinishesTheShorterFirst) {
    int calls = 0;
    _node->setPosition(0, 0);
    // Both moves change the position of the same node in the same frames, so each has to add its
    // own change to what is there. If each wrote its own start plus its progress, the later one
    // would undo the other's axis.
    _node->runAction(Spawn::create({MoveBy::create(0.5f, Vec2(100, 0)), MoveBy::create(0.25f, Vec2(0, 40)),
                                    FadeOut::create(0.25f), CallFunc::create([&] { ++calls; })}));
    frame();
    EXPECT_EQ(calls, 1) << "an instant in a spawn runs on the first step";
    frame(14);
    EXPECT_NEAR(_node->getPositionY(), 40.0f, 1e-3f) << "the short move is done";
    EXPECT_NEAR(_node->getPositionX(), 50.0f, 1e-3f) << "the long one is halfway";
    EXPECT_EQ(_node->getOpacity(), 0);
    // The spawn goes on until its longest action ends on frame 30, so the short move is past its
    // end in these frames and must not add anything more.
    frame(5);
    EXPECT_NEAR(_node->getPositionY(), 40.0f, 1e-3f) << "the finished move stays put";
    frame(10);
    EXPECT_NEAR(_node->getPositionX(), 100.0f, 1e-3f) << "moves in a spawn add up";
    EXPECT_NEAR(_node->getPositionY(), 40.0f, 1e-3f);
    EXPECT_EQ(_node->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(calls, 1);
}

TEST_F(ActionTest, BlinkGivesBackTheVisibilityItFound) {
    struct Case {
        bool visible;
        bool stopEarly;
    };
    // Hidden nodes are covered as well as visible ones, since a blink that simply showed the node
    // at its end would pass for the visible ones alone.
    const Case cases[] = {{true, false}, {true, true}, {false, false}, {false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.visible ? "visible" : "hidden") + (c.stopEarly ? ", stopped" : ", ended"));
        _node->setVisible(c.visible);
        _node->runAction(Blink::create(1.0f, 4));
        int shown = 0, hidden = 0;
        // Four blinks in 60 frames make 15 frames each, so 20 frames are enough to see the node
        // both shown and hidden. 59 frames stop one short of the natural end.
        for (int i = 0; i < (c.stopEarly ? 20 : 59); ++i) {
            frame();
            (_node->isVisible() ? shown : hidden)++;
        }
        EXPECT_GT(shown, 0);
        EXPECT_GT(hidden, 0);
        if (c.stopEarly) {
            _node->stopAllActions();
        } else {
            frame();
            EXPECT_EQ(_node->getNumberOfRunningActions(), 0u);
        }
        EXPECT_EQ(_node->isVisible(), c.visible);
    }
}

TEST_F(ActionTest, BlinkThenCallbackSeesTheNodeRestored) {
    // A dead character blinks, then is removed: the callback finds it visible again.
    bool visibleInCallback = false;
    // The blink has to restore the visibility as it ends, before the sequence moves on to the
    // callback in the same step. RemoveSelf comes last, while the callback still finds the node in
    // place.
    _node->runAction(Sequence::create(Blink::create(1.0f, 4),
                                      CallFuncN::create([&](Node* n) { visibleInCallback = n->isVisible(); }),
                                      RemoveSelf::create(), nullptr));
    frame(60);
    EXPECT_TRUE(visibleInCallback);
    EXPECT_EQ(_node->getParent(), nullptr);
}

TEST_F(ActionTest, FadesStartFromTheCurrentOpacityAndLeaveVisibilityAlone) {
    struct Case {
        const char* name;
        std::function<FiniteTimeAction*()> make;
        uint8_t from, middle, to;
    };
    // The middle lies halfway between the opacity found at the start and the end value: from 100
    // to 255 it is 177.5. Opacity is a whole number, so the check allows a difference of 1.
    const Case cases[] = {
        {"FadeIn", [] { return FadeIn::create(1.0f); }, 100, 178, 255},
        {"FadeOut", [] { return FadeOut::create(1.0f); }, 200, 100, 0},
        {"FadeTo", [] { return FadeTo::create(1.0f, 100); }, 0, 50, 100},
    };
    for (const Case& c : cases) {
        // A fade changes opacity only: fading in does not show a hidden node, and fading out does
        // not hide a visible one.
        for (bool visible : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (visible ? " visible" : " hidden"));
            _node->setOpacity(c.from);
            _node->setVisible(visible);
            _node->runAction(c.make());
            frame(30);
            EXPECT_NEAR(_node->getOpacity(), c.middle, 1);
            frame(30);
            EXPECT_EQ(_node->getOpacity(), c.to);
            EXPECT_EQ(_node->isVisible(), visible);
        }
    }
}

TEST_F(ActionTest, ScaleAndTintReachTheirValues) {
    _node->setScale(2.0f);
    // ScaleBy multiplies the scale it finds, 2 * 1.5 = 3, while the ScaleTo further down sets x
    // and y to the given values whatever they were.
    _node->runAction(
        Spawn::create(ScaleBy::create(0.5f, 1.5f), TintTo::create(0.5f, Color3B::GRAY), nullptr));
    frame(30);
    EXPECT_EQ(_node->getScaleX(), 3.0f);
    EXPECT_EQ(_node->getScaleY(), 3.0f);
    EXPECT_EQ(_node->getColor(), Color3B::GRAY);
    _node->runAction(
        Sequence::create(ScaleTo::create(0.5f, 1.0f, 0.5f), TintTo::create(0.5f, 10, 20, 30), nullptr));
    frame(60);
    EXPECT_EQ(_node->getScaleX(), 1.0f);
    EXPECT_EQ(_node->getScaleY(), 0.5f);
    EXPECT_EQ(_node->getColor(), Color3B(10, 20, 30));
}

TEST_F(ActionTest, RotateToTakesTheShortWay) {
    _node->setRotation(350);
    // From 350 to 10 the plain difference is -340, so the short way is +20 and halfway is 360. The
    // turn would end on 370, but the node must hold the angle that was asked for, 10.
    _node->runAction(RotateTo::create(1.0f, 10));
    frame(30);
    EXPECT_NEAR(_node->getRotation(), 360.0f, 1e-3f) << "through 360, not back through 180";
    frame(30);
    EXPECT_EQ(_node->getRotation(), 10.0f);
    // The plain difference is 260, so the short way is -100: halfway is 10 - 50 = -40, and the end
    // reads 270 rather than -90.
    _node->runAction(RotateTo::create(1.0f, 270));
    frame(30);
    EXPECT_NEAR(_node->getRotation(), -40.0f, 1e-3f) << "from 10 to 270 the short way is back through 0";
    frame(30);
    EXPECT_EQ(_node->getRotation(), 270.0f);
}

TEST_F(ActionTest, ReversedActionsReturnToTheStart) {
    struct Case {
        const char* name;
        std::function<FiniteTimeAction*()> make;
    };
    const Case cases[] = {
        {"MoveBy", [] { return MoveBy::create(0.5f, Vec2(40, -30)); }},
        {"BezierBy",
         [] {
             return BezierBy::create(0.5f, BezierConfig{{0, 30}, {60, 30}, {60, 0}});
         }},
        {"RotateBy", [] { return RotateBy::create(0.5f, 90); }},
        {"ScaleBy", [] { return ScaleBy::create(0.5f, 2.0f); }},
        {"Sequence",
         [] {
             return Sequence::create(MoveBy::create(0.25f, Vec2(10, 0)), RotateBy::create(0.25f, 45),
                                     nullptr);
         }},
        {"Repeat", [] { return Repeat::create(MoveBy::create(0.125f, Vec2(0, 5)), 4); }},
        {"Eased", [] { return EaseExponentialIn::create(MoveBy::create(0.5f, Vec2(25, 25))); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        _node->setPosition(10, 20);
        _node->setRotation(0);
        _node->setScale(1);
        FiniteTimeAction* forward = c.make();
        FiniteTimeAction* back = forward->reverse();
        ASSERT_NE(back, nullptr);
        // Forward and back take 0.5 s each, so frame 30 is the turning point and frame 60 the
        // return. The results are compared with a small tolerance, as the way back may round
        // differently.
        _node->runAction(Sequence::create(forward, back, nullptr));
        frame(30);
        // A case may change only one of the three properties, so this fails only when none of them
        // has changed.
        EXPECT_FALSE(_node->getPosition() == Vec2(10, 20) && _node->getRotation() == 0 &&
                     _node->getScale() == 1)
            << "halfway, the node has changed";
        frame(30);
        EXPECT_NEAR(_node->getPositionX(), 10.0f, 1e-3f);
        EXPECT_NEAR(_node->getPositionY(), 20.0f, 1e-3f);
        EXPECT_NEAR(_node->getRotation(), 0.0f, 1e-3f);
        EXPECT_NEAR(_node->getScale(), 1.0f, 1e-5f);
    }
    LogCapture logs;
    // A MoveTo knows its target but not where it will start, so reverse() gives null and logs it;
    // callers must check the result.
    EXPECT_EQ(MoveTo::create(1, Vec2(1, 1))->reverse(), nullptr) << "a move to a place has no reverse";
    EXPECT_TRUE(logs.contains("cannot be reversed"));
}

TEST_F(ActionTest, ActionStoppedFromItsOwnCallbackIsGoneAtOnce) {
    // Values that the callback cannot produce, so the checks below also fail if it never ran. The
    // pointer is only compared, never followed.
    Action* seenInside = reinterpret_cast<Action*>(1);
    size_t runningInside = 99;
    auto* sequence = Sequence::create(MoveTo::create(0.1f, Vec2(50, 50)), CallFunc::create([&] {
                                          // Stops the sequence from inside its own step. The
                                          // queries right after it must already report the action
                                          // as gone, although that step has not yet returned.
                                          _node->stopActionByTag(1);
                                          seenInside = _node->getActionByTag(1);
                                          runningInside = _node->getNumberOfRunningActions();
                                      }),
                                      MoveTo::create(0.1f, Vec2(500, 500)), nullptr);
    sequence->setTag(1);
    _node->runAction(sequence);
    frame(6);
    EXPECT_EQ(seenInside, nullptr);
    EXPECT_EQ(runningInside, 0u);
    // The second move needs only 6 frames, so 10 would show it if the stopped sequence went on.
    frame(10);
    EXPECT_EQ(_node->getPosition(), Vec2(50, 50)) << "nothing after the callback ran";
}

TEST_F(ActionTest, CallbacksThatEndTheirOwnRunAreSafe) {
    // Each way a callback can end the action it runs in, inside a sequence and inside an endless loop.
    struct Case {
        const char* name;
        std::function<void(Node* node, Node* parent)> end;
        bool nodeRemoved;
    };
    const Case cases[] = {
        {"stop by tag", [](Node* n, Node*) { n->stopActionByTag(5); }, false},
        {"stop all", [](Node* n, Node*) { n->stopAllActions(); }, false},
        {"remove the node", [](Node* n, Node*) { n->removeFromParent(); }, true},
        {"remove the parent", [](Node*, Node* p) { p->removeFromParent(); }, false},
    };
    for (const Case& c : cases) {
        for (bool forever : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (forever ? " in a loop" : ""));
            Node* parent = Node::create();
            Node* node = Node::create();
            parent->addChild(node);
            _scene->addChild(parent);
            // The callback may take either node out of the tree, and the checks below still read
            // both.
            parent->retain();
            node->retain();
            int after = 0;
            auto* run = Sequence::create(
                DelayTime::create(0.1f), CallFuncN::create([&, parent](Node* n) { c.end(n, parent); }),
                CallFunc::create([&] { ++after; }), MoveBy::create(0.1f, Vec2(1, 1)), nullptr);
            Action* action = forever ? static_cast<Action*>(RepeatForever::create(run)) : run;
            action->setTag(5);
            node->runAction(action);
            // The callback comes on frame 6 and a whole run takes 12 frames, so 20 frames would
            // also reveal a loop that started again.
            frame(20);
            EXPECT_EQ(after, 0);
            EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
            EXPECT_EQ(node->getPosition(), Vec2::ZERO);
            // When the parent is removed, the node stays its child and keeps a parent, but its
            // actions must still have stopped.
            EXPECT_EQ(node->getParent() == nullptr, c.nodeRemoved);
            parent->removeFromParent();
            node->release();
            parent->release();
            frame();
        }
    }
}

TEST_F(ActionTest, InstantActionsWaitForTheNextFrame) {
    int calls = 0;
    Node* seen = nullptr;
    _node->setVisible(false);
    _node->runAction(CallFunc::create([&] { ++calls; }));
    _node->runAction(CallFuncN::create([&](Node* n) { seen = n; }));
    _node->runAction(Show::create());
    // The four actions are independent of each other, so a single frame is enough for all of them
    // to act.
    _node->runAction(Place::create(Vec2(7, 8)));
    EXPECT_EQ(calls, 0) << "runAction does not run the callback";
    EXPECT_EQ(seen, nullptr);
    EXPECT_FALSE(_node->isVisible());
    EXPECT_EQ(_node->getPosition(), Vec2(10, 20));
    frame();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seen, _node);
    EXPECT_TRUE(_node->isVisible());
    EXPECT_EQ(_node->getPosition(), Vec2(7, 8));
    EXPECT_EQ(_node->getNumberOfRunningActions(), 0u);
    _node->runAction(Hide::create());
    frame();
    EXPECT_FALSE(_node->isVisible());
    frame();
    EXPECT_EQ(calls, 1) << "an instant action runs once";
}

TEST_F(ActionTest, AKeptActionRunAgainDuringATickWaitsForTheNext) {
    // A callback on another node stops a kept action and runs it again in the same frame, before the
    // action's own turn in that frame: the new run starts on the next tick like any other.
    struct Case {
        const char* what;
        std::function<FiniteTimeAction*(int& calls)> make;
    };
    const std::vector<Case> cases = {
        {"move", [](int&) -> FiniteTimeAction* { return MoveBy::create(1.0f, Vec2(60, 0)); }},
        {"callback", [](int& calls) -> FiniteTimeAction* { return CallFunc::create([&calls] { ++calls; }); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Node* trigger = Node::create();
        Node* target = Node::create();
        _scene->addChild(trigger);
        _scene->addChild(target);
        int calls = 0;
        FiniteTimeAction* kept = c.make(calls);
        // The callback stops this action and runs it again at once; the extra reference keeps it
        // alive in between.
        kept->retain();
        // The trigger's actions come first in a tick: it ran one first.
        trigger->runAction(Sequence::create(DelayTime::create(0.05f), CallFunc::create([&] {
                                                target->stopAction(kept);
                                                target->runAction(kept);
                                            }),
                                            nullptr));
        // Gives the target a running action of its own from the start, so stopping `kept` does not
        // leave it with none.
        target->runAction(RepeatForever::create(DelayTime::create(1.0f)));
        frame(2);
        target->runAction(kept);
        // The delay of 0.05 s ends in this third frame, after `kept` was started at the end of the
        // second. A run that began in the same tick would already have moved the target by 1 or
        // raised `calls`.
        frame(1);  // the trigger restarts `kept`
        EXPECT_EQ(target->getPositionX(), 0.0f);
        EXPECT_EQ(calls, 0);
        frame(1);
        // One condition serves both cases: the move has gone 60 / 60 = 1 to the right, or the
        // callback has run once.
        EXPECT_TRUE(target->getPositionX() > 0.0f || calls == 1);
        kept->release();
        trigger->removeFromParent();
        target->removeFromParent();
    }
}

TEST_F(ActionTest, KeptActionRunLaterOnAnotherNodeStartsAfresh) {
    std::vector<Node*> receivers;
    auto* kept = Sequence::create(MoveBy::create(0.5f, Vec2(10, 0)),
                                  CallFuncN::create([&](Node* n) { receivers.push_back(n); }), nullptr);
    // Needed to run the action a second time, since the manager drops its reference when the first
    // run finishes.
    kept->retain();
    _node->runAction(kept);
    frame(30);
    EXPECT_EQ(_node->getPosition(), Vec2(20, 20));

    Node* other = Node::create();
    other->setPosition(100, 100);
    _scene->addChild(other);
    frame(5);  // the kept action waits, unstarted, across frames
    // Nothing from the first run may remain: progress starts at zero, the start position is read
    // from the new node, and the callback receives the new target.
    other->runAction(kept);
    frame(15);
    EXPECT_NEAR(other->getPositionX(), 105.0f, 1e-3f) << "it starts from the new node's position";
    frame(15);
    EXPECT_EQ(other->getPosition(), Vec2(110, 100));
    EXPECT_EQ(_node->getPosition(), Vec2(20, 20));
    EXPECT_EQ(receivers, (std::vector<Node*>{_node, other}));
    EXPECT_EQ(kept->getReferenceCount(), 1u) << "the manager let go of the finished action";
    kept->release();
}

TEST_F(ActionTest, RemoveSelfRemovesWithCleanup) {
    _node->runAction(RepeatForever::create(RotateBy::create(1.0f, 360)));
    // 0.1 s is 6 frames, so the node is still in the scene after 5 and leaves it on the next.
    _node->runAction(Sequence::create(DelayTime::create(0.1f), RemoveSelf::create(), nullptr));
    frame(5);
    EXPECT_EQ(_node->getParent(), _scene);
    frame();
    EXPECT_EQ(_node->getParent(), nullptr);
    EXPECT_EQ(_node->getNumberOfRunningActions(), 0u) << "the node's other actions are stopped too";
    EXPECT_EQ(_scene->getChildrenCount(), 0u);
}

TEST_F(ActionTest, ClonesRunIndependently) {
    auto* original = Sequence::create(MoveBy::create(0.25f, Vec2(8, 0)), FadeTo::create(0.25f, 0), nullptr);
    Node* other = Node::create();
    _scene->addChild(other);
    _node->runAction(original);
    // A clone has its own progress and target, so each node moves 8 from its own start, (0, 0) and
    // (10, 20), at the same time.
    other->runAction(original->clone());
    frame(15);
    EXPECT_EQ(other->getPosition(), Vec2(8, 0));
    EXPECT_EQ(_node->getPosition(), Vec2(18, 20));
    frame(15);
    EXPECT_EQ(other->getOpacity(), 0);
    EXPECT_EQ(_node->getOpacity(), 0);
}

}  // namespace
