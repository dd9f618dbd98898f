#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "ProbeScene.h"
#include "engine/base/EngineThread.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListener.h"
#include "engine/render/NullRenderBackend.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transition.h"

using namespace engine;
using enginetest::EngineTest;

namespace {

// Refers to the one log shared by the probe scenes, not a copy. It outlives a single test, hence
// the clear in SetUp.
std::vector<std::string>& hooks = enginetest::probeHooks();
using Probe = enginetest::ProbeScene;

class DirectorTest : public EngineTest {
protected:
    // The log is cleared after the base setup, so anything scenes of an earlier test might log
    // during it is dropped too.
    void SetUp() override {
        EngineTest::SetUp();
        hooks.clear();
    }
    Director* director() { return Director::getInstance(); }
};

TEST_F(DirectorTest, ReplaceWithoutTransitionIsDeferredAndRunsHooksInOrder) {
    Probe* a = Probe::create("a");
    director()->runWithScene(a);
    // The first scene enters inside runWithScene itself, with no frame needed. Later changes wait.
    EXPECT_EQ(hooks, (std::vector<std::string>{"a:enter", "a:entered"}));
    hooks.clear();

    director()->replaceScene(Probe::create("b"));
    EXPECT_EQ(director()->getRunningScene(), a) << "the switch waits for the frame's switch point";
    EXPECT_TRUE(hooks.empty());
    runFrames(1);
    // The old scene leaves completely, cleanup included, before the new one enters. Its
    // destruction comes last, so it is still alive while the new scene's entry hooks run.
    EXPECT_EQ(hooks, (std::vector<std::string>{"a:exitStart", "a:exit", "a:cleanup", "b:enter", "b:entered",
                                               "a:destroyed"}));
}

TEST_F(DirectorTest, FadeRunsHooksAtStartAndEndWithTouchesOffInBetween) {
    director()->runWithScene(Probe::create("a"));
    hooks.clear();
    auto* dispatcher = director()->getEventDispatcher();
    bool dispatcherOnAtEntered = false;
    Probe* b = Probe::create("b");
    // Samples the dispatcher from inside the hook, because checking after the frame could not tell
    // whether it was switched on before or after the hook ran.
    b->onEntered = [&] { dispatcherOnAtEntered = dispatcher->isEnabled(); };
    director()->replaceScene(TransitionFade::create(0.5f, b));
    runFrames(1);
    // Starting the fade runs just the first half of the hooks: the old scene begins to leave and
    // the new one enters. Both scenes exist until the fade ends, when the other half follows.
    EXPECT_EQ(hooks, (std::vector<std::string>{"a:exitStart", "b:enter"}));
    EXPECT_FALSE(dispatcher->isEnabled());
    hooks.clear();
    // Half a second at 60 frames per second is 30 frames. The fade starts on frame 1, so frames 2
    // to 30 are silent and frame 31 finishes it.
    runFrames(29);
    EXPECT_TRUE(hooks.empty()) << "a 0.5 s fade started on frame 1 ends 30 frames later";
    runFrames(1);
    EXPECT_EQ(hooks, (std::vector<std::string>{"a:exit", "a:cleanup", "b:entered", "a:destroyed"}));
    EXPECT_TRUE(dispatcherOnAtEntered) << "queued events flushed in the entry hook must be deliverable";
    EXPECT_EQ(director()->getRunningScene(), b);
}

// With no duration the fade still takes the normal path, start on one frame and end on the next,
// so scenes get the same hooks in the same order as with a visible fade.
TEST_F(DirectorTest, ZeroSecondFadeStillRunsEveryHookWithinTwoFrames) {
    director()->runWithScene(Probe::create("a"));
    hooks.clear();
    director()->replaceScene(TransitionFade::create(0.0f, Probe::create("b")));
    runFrames(2);
    EXPECT_EQ(hooks, (std::vector<std::string>{"a:exitStart", "b:enter", "a:exit", "a:cleanup", "b:entered",
                                               "a:destroyed"}));
}

TEST_F(DirectorTest, PushKeepsTheCoveredSceneAliveAndPopEntersItAgain) {
    Probe* a = Probe::create("a");
    director()->runWithScene(a);
    hooks.clear();
    director()->pushScene(TransitionFade::create(0.2f, Probe::create("pause")));
    runFrames(20);
    // There is no "a:cleanup" here, and that is the difference from replacing: a covered scene
    // exits but stays on the stack with its state, ready to enter again.
    EXPECT_EQ(hooks, (std::vector<std::string>{"a:exitStart", "pause:enter", "a:exit", "pause:entered"}));
    EXPECT_FALSE(a->isRunning());
    EXPECT_EQ(director()->getSceneCount(), 2u);
    hooks.clear();
    director()->popScene();
    runFrames(1);
    // Going back down is a plain switch without a fade. The popped scene is cleaned up and
    // destroyed, while the scene below gets both entry hooks a second time.
    EXPECT_EQ(hooks, (std::vector<std::string>{"pause:exitStart", "pause:exit", "pause:cleanup", "a:enter",
                                               "a:entered", "pause:destroyed"}));
    EXPECT_TRUE(a->isRunning());
}

// Clearing the stack must also reach the covered scene, which is no longer running and so gets no
// exit hooks of its own at this point. It still needs cleanup and destruction.
TEST_F(DirectorTest, GoingHomeFromAPushedSceneLeavesNothingAliveBelow) {
    director()->runWithScene(Probe::create("play"));
    director()->pushScene(Probe::create("pause"));
    runFrames(1);
    hooks.clear();
    director()->replaceSceneClearingStack(TransitionFade::create(0.2f, Probe::create("menu")));
    // A 0.2 s fade takes 12 frames after the one that starts it, so 15 frames see it through.
    runFrames(15);
    EXPECT_EQ(director()->getSceneCount(), 1u);
    // Tests presence, not order. No capture is needed because the log has namespace scope.
    auto has = [](const std::string& h) { return std::find(hooks.begin(), hooks.end(), h) != hooks.end(); };
    EXPECT_TRUE(has("play:cleanup"));
    EXPECT_TRUE(has("play:destroyed"));
    EXPECT_TRUE(has("pause:destroyed"));
    EXPECT_TRUE(has("menu:entered"));
}

TEST_F(DirectorTest, PopToRootCleansUpEveryPoppedScene) {
    Probe* root = Probe::create("root");
    director()->runWithScene(root);
    director()->pushScene(Probe::create("one"));
    // A frame after each push lets that switch happen before the next request is made.
    runFrames(1);
    director()->pushScene(Probe::create("two"));
    runFrames(1);
    hooks.clear();
    director()->popToRootScene();
    runFrames(1);
    EXPECT_EQ(director()->getRunningScene(), root);
    EXPECT_EQ(director()->getSceneCount(), 1u);
    auto has = [](const std::string& h) { return std::find(hooks.begin(), hooks.end(), h) != hooks.end(); };
    // The top scene was running and therefore exits. The middle one had exited when it was
    // covered, so cleanup and destruction are what is checked for it.
    EXPECT_TRUE(has("two:exit") && has("two:destroyed") && has("one:cleanup") && has("one:destroyed"));
    EXPECT_TRUE(has("root:entered"));
}

// Scene changes that overlap: a change asked for while a fade runs first ends that fade, hooks and
// all. (Changes asked for within one frame fold into the last one: see the sequencing tests.)
TEST_F(DirectorTest, OverlappingSceneChangesRunEveryHookInOrder) {
    using Hooks = std::vector<std::string>;
    // One scenario on a stack that starts with scene "a" alone. Hooks logged by the change and by
    // the frames after it are compared as a full list.
    struct Case {
        const char* what;
        std::function<void()> setUp;   // leaves a running stack; its hooks are not checked
        std::function<void()> change;  // asked for at once, then frames run until `frames`
        int frames;
        Hooks expected;
        size_t sceneCount;
    };
    Director* d = director();
    const std::vector<Case> cases = {
        {"replace while a fade runs",
         [d] {
             // Five frames into a 30-frame fade, so the following change is certain to interrupt
             // it. The expected list therefore opens with the second half of this fade.
             d->replaceScene(TransitionFade::create(0.5f, Probe::create("b")));
             runFrames(5);
         },
         [d] { d->replaceScene(Probe::create("c")); }, 1,
         Hooks{"a:exit", "a:cleanup", "b:entered", "a:destroyed", "b:exitStart", "b:exit", "b:cleanup",
               "c:enter", "c:entered", "b:destroyed"},
         1},
        {"fade while a fade runs",
         [d] {
             d->replaceScene(TransitionFade::create(0.5f, Probe::create("b")));
             runFrames(5);
         },
         [d] { d->replaceScene(TransitionFade::create(0.2f, Probe::create("c"))); }, 20,
         Hooks{"a:exit", "a:cleanup", "b:entered", "a:destroyed", "b:exitStart", "c:enter", "b:exit",
               "b:cleanup", "c:entered", "b:destroyed"},
         1},
        {"push with a fade, then pop while it runs", [] {},
         [d] {
             // The push belongs to the change here, so its hooks are in the expected list. One
             // frame starts the fade, then the pop finishes it early: b is fully entered before it
             // leaves again. Scene a is covered, not replaced, so it exits without cleanup.
             d->pushScene(TransitionFade::create(0.2f, Probe::create("b")));
             runFrames(1);
             d->popScene();
         },
         2,
         Hooks{"a:exitStart", "b:enter", "a:exit", "b:entered", "b:exitStart", "b:exit", "b:cleanup",
               "a:enter", "a:entered", "b:destroyed"},
         1},
        {"pop to root while a push fade runs",
         [d] {
             // Leaves three scenes on the stack with the last fade unfinished. Going to the root
             // first completes that fade, then takes "two" through its exit, cleans up "one", and
             // enters "a" again.
             d->pushScene(Probe::create("one"));
             runFrames(1);
             d->pushScene(TransitionFade::create(0.5f, Probe::create("two")));
             runFrames(3);
         },
         [d] { d->popToRootScene(); }, 1,
         Hooks{"one:exit", "two:entered", "two:exitStart", "two:exit", "two:cleanup", "one:cleanup",
               "a:enter", "a:entered", "two:destroyed", "one:destroyed"},
         1},
        {"home with a fade from two pushed scenes",
         [d] {
             // The 0.2 s fade is cut short after three frames by the second push. By the time of
             // the change, "a" and "pause" are both covered, so they are cleaned up at once,
             // whereas "setting" is still on screen and lasts until the new fade ends.
             d->pushScene(TransitionFade::create(0.2f, Probe::create("pause")));
             runFrames(3);
             d->pushScene(Probe::create("setting"));
             runFrames(1);
         },
         [d] { d->replaceSceneClearingStack(TransitionFade::create(0.2f, Probe::create("menu"))); }, 15,
         Hooks{"a:cleanup", "pause:cleanup", "setting:exitStart", "menu:enter", "a:destroyed",
               "pause:destroyed", "setting:exit", "setting:cleanup", "menu:entered", "setting:destroyed"},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cases share one Director, so each begins from a reset. The log is cleared later, after
        // setUp, which also discards whatever the reset caused.
        d->reset();
        d->runWithScene(Probe::create("a"));
        c.setUp();
        hooks.clear();
        c.change();
        runFrames(c.frames);
        EXPECT_EQ(hooks, c.expected);
        EXPECT_EQ(d->getSceneCount(), c.sceneCount);
        // An interrupted fade must not leave the Director in transition or touches switched off,
        // whichever way it was cut short.
        EXPECT_FALSE(d->isInTransition());
        EXPECT_TRUE(d->getEventDispatcher()->isEnabled());
    }
}

TEST_F(DirectorTest, ReplaceAskedFromAnEntryHookTakesEffectNextFrame) {
    director()->runWithScene(Probe::create("menu"));
    Probe* loading = Probe::create("loading");
    Probe* play = Probe::create("play");
    // Nothing has taken over this scene until the hook passes it on, so the test holds its own
    // reference in case the pool is drained first. The release at the end balances it.
    play->retain();
    // The request is made while the Director is in the middle of a switch. It must be kept for the
    // next frame, not carried out inside the current one, so "loading" is the running scene for
    // one frame.
    loading->onEntered = [&] { Director::getInstance()->replaceScene(play); };
    director()->replaceScene(loading);
    runFrames(1);
    EXPECT_EQ(director()->getRunningScene(), loading);
    runFrames(1);
    EXPECT_EQ(director()->getRunningScene(), play);
    play->release();
}

TEST_F(DirectorTest, PauseStopsTicksButNotEngineThreadWorkAndResumeStartsWithZeroDt) {
    Probe* a = Probe::create("a");
    director()->runWithScene(a);
    std::vector<float> dts;
    a->schedule([&](float dt) { dts.push_back(dt); }, "tick");
    runFrames(2);
    director()->pause();
    bool ran = false;
    runOnEngineThread([&] { ran = true; });
    runFrames(3);
    EXPECT_TRUE(ran) << "answers from other threads arrive while a dialog pauses the game";
    EXPECT_EQ(dts.size(), 2u);
    director()->resume();
    runFrames(2);
    ASSERT_EQ(dts.size(), 4u);
    // The first tick after a pause gets a zero step, so paused time does not reach the game as one
    // large jump. The second is back to a normal frame.
    EXPECT_EQ(dts[2], 0.0f);
    EXPECT_FLOAT_EQ(dts[3], enginetest::kFrame);
}

// Stopping goes further than pausing: the frame counter stands still as well, so five requested
// frames change nothing. After starting again, the first frame ticks as usual.
TEST_F(DirectorTest, StoppedAnimationDrawsAndUpdatesNothing) {
    Probe* a = Probe::create("a");
    director()->runWithScene(a);
    int ticks = 0;
    a->schedule([&](float) { ++ticks; }, "tick");
    runFrames(1);
    director()->stopAnimation();
    unsigned long frames = director()->getTotalFrames();
    runFrames(5);
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(director()->getTotalFrames(), frames);
    director()->startAnimation();
    runFrames(1);
    EXPECT_EQ(ticks, 2);
}

// Headless with nothing recorded no node is visited (nothing would see what it drew), yet every frame
// is still begun and ended; recording, the scene is visited and drawn each frame again.
TEST_F(DirectorTest, AFrameThatNobodySeesVisitsNoNode) {
    struct CountingNode : Node {
        int* draws = nullptr;
        void draw(Renderer*, const AffineTransform&, uint32_t) override { ++*draws; }
    };
    int draws = 0;
    Probe* a = Probe::create("a");
    auto* node = new CountingNode();
    node->draws = &draws;
    node->autorelease();
    a->addChild(node);
    director()->runWithScene(a);
    auto* backend = dynamic_cast<NullRenderBackend*>(director()->getRenderer()->getBackend());
    ASSERT_NE(backend, nullptr);
    struct Case {
        bool recording;
        int draws;  // by the node in three frames
    };
    for (const Case c : {Case{false, 0}, Case{true, 3}, Case{false, 0}}) {
        backend->setRecording(c.recording);
        draws = 0;
        const unsigned long frames = backend->framesDrawn();
        runFrames(3);
        EXPECT_EQ(draws, c.draws) << "recording " << c.recording;
        EXPECT_EQ(backend->framesDrawn(), frames + 3) << "recording " << c.recording;
    }
    backend->setRecording(false);
}

TEST_F(DirectorTest, ResetForgetsFingersThatWereStillDown) {
    // A run (or a test) that ends with a finger on the screen must not leave the next one deaf to
    // that finger's id.
    auto* dispatcher = director()->getEventDispatcher();
    // Puts finger 0 down with no matching end, which is the state the reset has to forget.
    dispatcher->handleTouchesBegin({0}, {Vec2(5, 5)});
    director()->reset();
    Scene* scene = Scene::create();
    director()->runWithScene(scene);
    int began = 0;
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&began](Touch*, Event*) {
        ++began;
        return true;
    };
    dispatcher->addEventListenerWithSceneGraphPriority(listener, scene);
    // A begin for an id that still counts as down is ignored, so the listener hears this one only
    // if the reset released id 0.
    dispatcher->handleTouchesBegin({0}, {Vec2(5, 5)});
    dispatcher->handleTouchesEnd({0}, {Vec2(5, 5)});
    EXPECT_EQ(began, 1);
}

TEST_F(DirectorTest, ShowAllFitsTheDesignAreaWithBordersAndMapsTouches) {
    director()->setFrameSize(Size(1000, 1000));
    director()->setDesignResolutionSize(480, 320);
    Rect vp = director()->getViewportInPixels();
    EXPECT_FLOAT_EQ(vp.size.width, 1000);
    EXPECT_NEAR(vp.size.height, 666.67f, 0.01f);
    EXPECT_NEAR(vp.origin.y, 166.67f, 0.01f);
    // Frame pixels count downwards from the top and design units upwards from the bottom, so the
    // viewport's top edge maps to y = 320.
    Vec2 topLeft = director()->convertFramePixelToDesign(Vec2(0, vp.origin.y));
    EXPECT_NEAR(topLeft.x, 0, 1e-3);
    EXPECT_NEAR(topLeft.y, 320, 1e-3);
    // Pixel row 10 lies 156.67 pixels above the viewport, about 75 design units, giving y near
    // 395. The result is not clamped, which lets callers see that the touch missed.
    Vec2 inBorder = director()->convertFramePixelToDesign(Vec2(500, 10));
    EXPECT_GT(inBorder.y, 320) << "a touch in the border falls outside the design area";
}

}  // namespace
