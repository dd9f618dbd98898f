// The order of a frame that the play field leans on: update priorities and (re)scheduling during a
// tick, scene changes asked for in one frame or while paused, what a fade holds back, and tearing
// down actions and updates whose clean-up reaches back into the engine.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "EngineTestSupport.h"
#include "ProbeScene.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/ActionManager.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListener.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"
#include "engine/scene/Transition.h"

using namespace engine;
using enginetest::EngineTest;
using Strings = std::vector<std::string>;

namespace {

// ---- the scheduler --------------------------------------------------------------------------------

// Named targets of a bare scheduler; each update writes its name into `ran`.
class SchedulerOrder : public ::testing::Test {
public:
    struct Target {
        std::string name;
    };
    Target* target(const std::string& name) {
        for (auto& t : _targets)
            if (t->name == name) return t.get();
        _targets.push_back(std::make_unique<Target>(Target{name}));
        return _targets.back().get();
    }
    // Schedules `name` at `priority`; `during` runs inside its update after it is noted.
    void schedule(const std::string& name, int priority, std::function<void()> during = {}) {
        Target* t = target(name);
        scheduler.scheduleUpdate(t, priority, false, [this, t, during](float) {
            ran.push_back(t->name);
            if (during) during();
        });
    }
    Strings tick() {
        ran.clear();
        scheduler.update(enginetest::kFrame);
        return ran;
    }
    Scheduler scheduler;
    Strings ran;
    std::vector<std::unique_ptr<Target>> _targets;
};

// A second call with another priority moves the update (the referee runs first at -1 whichever
// order the calls came in); the same priority again changes nothing.
TEST_F(SchedulerOrder, ANewPriorityMovesTheUpdate) {
    struct Call {
        const char* name;
        int priority;
    };
    struct Case {
        const char* what;
        std::vector<Call> calls;
        Strings expected;
    };
    const std::vector<Case> cases = {
        {"referee moved ahead of the scene",
         {{"scene", 0}, {"referee", 0}, {"referee", -1}},
         {"referee", "scene"}},
        {"referee first, then scene, then referee again at -1",
         {{"referee", -1}, {"scene", 0}, {"referee", -1}},
         {"referee", "scene"}},
        {"moved back behind its new equals",
         {{"referee", -1}, {"scene", 0}, {"referee", 0}},
         {"scene", "referee"}},
        {"moved up, then down again", {{"a", 0}, {"b", 0}, {"a", 1}, {"a", -2}}, {"a", "b"}},
        {"same priority twice is one call", {{"a", 0}, {"b", 0}, {"a", 0}}, {"a", "b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scheduler.unscheduleAll();
        for (const Call& call : c.calls)
            schedule(call.name, call.priority);
        EXPECT_EQ(tick(), c.expected);
        EXPECT_EQ(tick(), c.expected) << "the order holds on later ticks";
        EXPECT_EQ(scheduler.updateCount(), c.expected.size());
    }
}

// Updates (re)scheduled during a tick: they wait for the next tick, and a rescheduled one stays at
// the back of its priority group from then on (freeze then activate does this to a character).
TEST_F(SchedulerOrder, UpdatesScheduledDuringATickWaitForTheNextAtTheBackOfTheirGroup) {
    struct Case {
        const char* what;
        const char* who;  // whose update does it
        std::function<void(SchedulerOrder&)> doIt;
        Strings first, second, third;
    };
    auto reschedule = [](const char* name, int priority) {
        return [name, priority](SchedulerOrder& s) {
            s.scheduler.unscheduleUpdate(s.target(name));
            s.schedule(name, priority);
        };
    };
    const std::vector<Case> cases = {
        {"a later character frozen and activated",
         "a",
         reschedule("c", 0),
         {"a", "b"},
         {"a", "b", "c"},
         {"a", "b", "c"}},
        {"an earlier character frozen and activated",
         "c",
         reschedule("a", 0),
         {"a", "b", "c"},
         {"b", "c", "a"},
         {"b", "c", "a"}},
        {"a node frozen and activated by itself",
         "b",
         reschedule("b", 0),
         {"a", "b", "c"},
         {"a", "c", "b"},
         {"a", "c", "b"}},
        {"a new node at a lower priority",
         "b",
         [](SchedulerOrder& s) { s.schedule("d", -1); },
         {"a", "b", "c"},
         {"d", "a", "b", "c"},
         {"d", "a", "b", "c"}},
        {"a moved from inside its own update",
         "c",
         [](SchedulerOrder& s) { s.schedule("c", -1); },
         {"a", "b", "c"},
         {"c", "a", "b"},
         {"c", "a", "b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scheduler.unscheduleAll();
        bool done = false;
        for (const char* name : {"a", "b", "c"}) {
            if (std::string(name) == c.who) {
                auto doIt = c.doIt;
                schedule(name, 0, [this, doIt, &done] {
                    if (done) return;
                    done = true;
                    doIt(*this);
                });
            } else {
                schedule(name, 0);
            }
        }
        EXPECT_EQ(tick(), c.first);
        EXPECT_EQ(tick(), c.second);
        EXPECT_EQ(tick(), c.third);
    }
}

// Takes over the caller's reference: released when the last copy of the function holding it goes.
std::shared_ptr<void> releaseWhenGone(Ref* ref) {
    return std::shared_ptr<void>(ref, [](void* p) { static_cast<Ref*>(p)->release(); });
}

// A node whose destructor runs `onDestroyed` (a toast that stops what it started elsewhere).
class Witness : public Node {
public:
    // Held by the caller alone (not autoreleased).
    static Witness* make(std::function<void()> onDestroyed) {
        auto* n = new Witness();
        n->init();
        n->_onDestroyed = std::move(onDestroyed);
        return n;
    }
    ~Witness() override {
        if (_onDestroyed) _onDestroyed();
    }

private:
    std::function<void()> _onDestroyed;
};

// Removed updates whose clean-up (the destruction of what their callback holds) reaches back into the
// scheduler while it is putting its lists in order.
TEST_F(SchedulerOrder, CleanUpThatUnschedulesMoreIsSafe) {
    struct Case {
        const char* what;
        std::function<void(Scheduler&, void* x, void* y)> remove;
    };
    const std::vector<Case> cases = {
        {"unscheduled one by one",
         [](Scheduler& s, void* x, void* y) {
             s.unscheduleUpdate(x);
             s.unscheduleUpdate(y);
         }},
        {"unscheduled all at once", [](Scheduler& s, void*, void*) { s.unscheduleAll(); }},
        {"unscheduled during a tick",
         [](Scheduler& s, void* x, void* y) {
             s.scheduleUpdate(&s, 0, false, [&s, x, y](float) {
                 s.unscheduleUpdate(x);
                 s.unscheduleUpdate(y);
                 s.unscheduleUpdate(&s);
             });
             s.update(enginetest::kFrame);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scheduler s;
        int x = 0, y = 0, z = 0;
        // y's callback holds something whose end unschedules z; z's end reaches x again.
        struct Unscheduler {
            Unscheduler(Scheduler* scheduler, void* target) : s(scheduler), who(target) {}
            ~Unscheduler() { s->unscheduleUpdate(who); }
            Scheduler* s;
            void* who;
        };
        auto endsZ = std::make_shared<Unscheduler>(&s, &z);
        auto endsX = std::make_shared<Unscheduler>(&s, &x);
        s.scheduleUpdate(&x, 0, false, [](float) {});
        s.scheduleUpdate(&y, 0, false, [endsZ](float) {});
        s.scheduleUpdate(&z, 1, false, [endsX](float) {});
        endsZ.reset();
        endsX.reset();
        c.remove(s, &x, &y);
        EXPECT_EQ(s.updateCount(), 0u);
    }
}

// ---- actions --------------------------------------------------------------------------------------

class SequencingTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
    }
    Scene* scene = nullptr;
};

// Ending actions while the end of one destroys a node that stops the actions of another: the toast
// shown on a scene that never ran, then the Director's reset; or a node whose only owner was its own
// action, stopped in the same tick as the other node's.
TEST_F(SequencingTest, EndingActionsSurvivesCleanUpThatEndsMore) {
    struct Case {
        const char* what;
        bool onStage;      // the holder and the other node are on the running scene
        bool duringATick;  // the actions start and stop inside one tick instead of running
        std::function<void()> end;
    };
    ActionManager* actions = Director::getInstance()->getActionManager();
    const std::vector<Case> cases = {
        {"remove all actions, nodes never entered", false, false, [actions] { actions->removeAllActions(); }},
        {"remove all actions, nodes running", true, false, [actions] { actions->removeAllActions(); }},
        {"the Director's reset", false, false, [] { Director::getInstance()->reset(); }},
        {"started and stopped in one tick", true, true, [] { runFrames(2); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Director::getInstance()->reset();
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        Node* other = Node::create();
        other->retain();
        bool otherStopped = false;
        Witness* toast = Witness::make([other, &otherStopped] {
            other->stopAllActions();
            otherStopped = true;
        });
        Node* holder = Node::create();
        if (c.onStage) {
            scene->addChild(holder);
            scene->addChild(other);
        }
        if (c.duringATick) {
            // The toast's own action becomes its only owner; both end in the tick that started them.
            holder->runAction(CallFunc::create([toast, other] {
                toast->runAction(DelayTime::create(1.0f));
                toast->release();
                other->runAction(DelayTime::create(1.0f));
                toast->stopAllActions();
                other->stopAllActions();
            }));
        } else {
            // Only the holder's action keeps the toast alive; the other node's action comes after it.
            auto keep = releaseWhenGone(toast);
            holder->runAction(
                Sequence::create(DelayTime::create(0.5f), CallFunc::create([keep] {}), nullptr));
            keep.reset();
            other->runAction(DelayTime::create(0.5f));
        }
        AutoreleasePool::getInstance()->drain();  // the actions hold what they hold, alone
        c.end();
        EXPECT_TRUE(otherStopped);
        EXPECT_EQ(other->getNumberOfRunningActions(), 0u);
        EXPECT_EQ(actions->getNumberOfRunningActions(), 0u);
        other->release();
    }
}

// A callback that stops its own sequence, or stops and runs it again, ends the run it is in: the
// steps after it do not run, and a new run starts from the beginning on the next tick.
TEST_F(SequencingTest, ACallbackThatStopsOrRestartsItsSequenceEndsThatRun) {
    struct Case {
        const char* what;
        bool restart;
        Strings expected;
    };
    const std::vector<Case> cases = {
        {"stop", false, {"first", "callback"}},
        {"restart", true, {"first", "callback", "first", "callback"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Node* node = Node::create();
        scene->addChild(node);
        Strings steps;
        int runs = 0;
        Sequence* sequence = nullptr;
        sequence = Sequence::create(CallFunc::create([&] { steps.push_back("first"); }),
                                    DelayTime::create(0.05f), CallFunc::create([&] {
                                        steps.push_back("callback");
                                        node->stopAction(sequence);
                                        if (c.restart && ++runs < 2) node->runAction(sequence);
                                    }),
                                    CallFunc::create([&] { steps.push_back("after"); }), nullptr);
        node->runAction(sequence);
        runFrames(30);
        EXPECT_EQ(steps, c.expected);
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
        node->removeFromParent();
    }
}

// ---- scene changes --------------------------------------------------------------------------------

std::vector<std::string>& hooks = enginetest::probeHooks();
using Probe = enginetest::ProbeScene;

class SceneChangeTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        hooks.clear();
    }
    Director* director() { return Director::getInstance(); }
};

// Several scene changes asked for in one frame: the last one wins, and a scene it replaces before it
// was ever shown never enters (no music, no requests, no hooks).
TEST_F(SceneChangeTest, TheLastChangeOfAFrameWinsAndTheReplacedNeverEnter) {
    struct Case {
        const char* what;
        std::function<void(Director*)> ask;
        int frames;
        Strings expected;
        size_t sceneCount;
    };
    const std::vector<Case> cases = {
        {"replace, replace",
         [](Director* d) {
             d->replaceScene(Probe::create("b"));
             d->replaceScene(Probe::create("c"));
         },
         1,
         Strings{"a:exitStart", "a:exit", "a:cleanup", "c:enter", "c:entered", "b:destroyed", "a:destroyed"},
         1},
        {"fade, then a plain replace",
         [](Director* d) {
             d->replaceScene(TransitionFade::create(0.2f, Probe::create("b")));
             d->replaceScene(Probe::create("c"));
         },
         1,
         Strings{"a:exitStart", "a:exit", "a:cleanup", "c:enter", "c:entered", "b:destroyed", "a:destroyed"},
         1},
        {"replace, then a fade",
         [](Director* d) {
             d->replaceScene(Probe::create("b"));
             d->replaceScene(TransitionFade::create(0.2f, Probe::create("c")));
         },
         20,
         Strings{"a:exitStart", "c:enter", "b:destroyed", "a:exit", "a:cleanup", "c:entered", "a:destroyed"},
         1},
        {"push, then replace what was pushed",
         [](Director* d) {
             d->pushScene(Probe::create("b"));
             d->replaceScene(Probe::create("c"));
         },
         1, Strings{"a:exitStart", "a:exit", "c:enter", "c:entered", "b:destroyed"}, 2},
        {"push, then pop",
         [](Director* d) {
             d->pushScene(TransitionFade::create(0.2f, Probe::create("b")));
             d->popScene();
         },
         2, Strings{"b:destroyed"}, 1},
        {"push, push",
         [](Director* d) {
             d->pushScene(Probe::create("b"));
             d->pushScene(Probe::create("c"));
         },
         1, Strings{"a:exitStart", "a:exit", "c:enter", "c:entered"}, 3},
        {"push, then home",
         [](Director* d) {
             d->pushScene(Probe::create("b"));
             d->replaceSceneClearingStack(Probe::create("menu"));
         },
         1,
         Strings{"a:exitStart", "a:exit", "a:cleanup", "menu:enter", "menu:entered", "b:destroyed",
                 "a:destroyed"},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        director()->reset();
        director()->runWithScene(Probe::create("a"));
        hooks.clear();
        c.ask(director());
        runFrames(c.frames);
        EXPECT_EQ(hooks, c.expected);
        EXPECT_EQ(director()->getSceneCount(), c.sceneCount);
        EXPECT_FALSE(director()->isInTransition());
        EXPECT_TRUE(director()->getEventDispatcher()->isEnabled());
    }
}

// A scene pushed over another twice in one frame: the one covered by the last never entered, and
// popping the last enters it for the first time.
TEST_F(SceneChangeTest, AScenePushedAndCoveredInOneFrameEntersWhenUncovered) {
    director()->runWithScene(Probe::create("a"));
    director()->pushScene(Probe::create("b"));
    director()->pushScene(Probe::create("c"));
    runFrames(1);
    hooks.clear();
    director()->popScene();
    runFrames(1);
    EXPECT_EQ(hooks, (Strings{"c:exitStart", "c:exit", "c:cleanup", "b:enter", "b:entered", "c:destroyed"}));
    EXPECT_EQ(director()->getSceneCount(), 2u);
}

// A plain push gives the covered scene the same hooks as a fade does, in the same frame.
TEST_F(SceneChangeTest, APlainPushTellsTheCoveredSceneItsExitStarted) {
    director()->runWithScene(Probe::create("a"));
    hooks.clear();
    director()->pushScene(Probe::create("b"));
    runFrames(1);
    EXPECT_EQ(hooks, (Strings{"a:exitStart", "a:exit", "b:enter", "b:entered"}));
}

// A scene change asked for while the Director is paused (a confirmation dialog waiting for a tap)
// resumes it: the fade runs to its end, touches come back, and the new scene is not left frozen.
TEST_F(SceneChangeTest, ASceneChangeWhilePausedResumesTheDirector) {
    struct Case {
        const char* what;
        std::function<void(Director*)> ask;
        Strings expected;
    };
    const std::vector<Case> cases = {
        {"replace with a fade",
         [](Director* d) { d->replaceScene(TransitionFade::create(0.2f, Probe::create("b"))); },
         Strings{"a:exitStart", "b:enter", "a:exit", "a:cleanup", "b:entered", "a:destroyed"}},
        {"push with a fade",
         [](Director* d) { d->pushScene(TransitionFade::create(0.2f, Probe::create("b"))); },
         Strings{"a:exitStart", "b:enter", "a:exit", "b:entered"}},
        {"plain replace", [](Director* d) { d->replaceScene(Probe::create("b")); },
         Strings{"a:exitStart", "a:exit", "a:cleanup", "b:enter", "b:entered", "a:destroyed"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        director()->reset();
        director()->runWithScene(Probe::create("a"));
        director()->pause();
        hooks.clear();
        LogCapture logs;
        c.ask(director());
        runFrames(20);
        EXPECT_EQ(hooks, c.expected);
        EXPECT_FALSE(director()->isPaused());
        EXPECT_FALSE(director()->isInTransition());
        EXPECT_TRUE(director()->getEventDispatcher()->isEnabled());
        EXPECT_TRUE(logs.contains("resumes the paused Director"));
        int ticks = 0;
        director()->getRunningScene()->schedule([&](float) { ++ticks; }, "tick");
        runFrames(2);
        EXPECT_EQ(ticks, 2) << "the new scene runs";
    }
    // Changes that come to nothing (a push taken back in the same frame) leave the pause alone.
    director()->reset();
    director()->runWithScene(Probe::create("a"));
    director()->pause();
    director()->pushScene(Probe::create("b"));
    director()->popScene();
    runFrames(2);
    EXPECT_TRUE(director()->isPaused());
    EXPECT_EQ(director()->getSceneCount(), 1u);
}

// A custom event dispatched while a fade holds the dispatcher back is not delivered, and says so.
TEST_F(SceneChangeTest, CustomEventsDroppedDuringAFadeAreLogged) {
    director()->runWithScene(Probe::create("a"));
    int heard = 0;
    auto* listener = director()->getEventDispatcher()->addCustomEventListener("GLOBAL_GAME_EVENT",
                                                                              [&](EventCustom*) { ++heard; });
    director()->replaceScene(TransitionFade::create(0.5f, Probe::create("b")));
    runFrames(2);
    ASSERT_TRUE(director()->isInTransition());
    {
        LogCapture logs;
        director()->getEventDispatcher()->dispatchCustomEvent("GLOBAL_GAME_EVENT");
        director()->getEventDispatcher()->dispatchCustomEvent("OTHER_EVENT");
        EXPECT_EQ(heard, 0);
        EXPECT_EQ(logs.count("dropped"), 2);
        EXPECT_TRUE(logs.contains("\"GLOBAL_GAME_EVENT\""));
        EXPECT_TRUE(logs.contains("\"OTHER_EVENT\""));
    }
    runFrames(40);
    ASSERT_FALSE(director()->isInTransition());
    LogCapture logs;
    director()->getEventDispatcher()->dispatchCustomEvent("GLOBAL_GAME_EVENT");
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(logs.count("dropped"), 0);
    director()->getEventDispatcher()->removeEventListener(listener);
}

// A custom listener removed by an earlier one during the same dispatch is not called.
TEST_F(SceneChangeTest, ACustomListenerRemovedDuringTheDispatchIsNotCalled) {
    director()->runWithScene(Probe::create("a"));
    EventDispatcher* events = director()->getEventDispatcher();
    Strings heard;
    EventListenerCustom* second = nullptr;
    EventListenerCustom* first = events->addCustomEventListener("E", [&](EventCustom*) {
        heard.push_back("first");
        events->removeEventListener(second);
    });
    second = events->addCustomEventListener("E", [&](EventCustom*) { heard.push_back("second"); });
    events->dispatchCustomEvent("E");
    EXPECT_EQ(heard, Strings{"first"});
    events->dispatchCustomEvent("E");
    EXPECT_EQ(heard, (Strings{"first", "first"}));
    events->removeEventListener(first);
}

// ---- the autorelease pool -------------------------------------------------------------------------

// An object autoreleased while the pool drains (by the destructor of one it releases) lives until the
// next drain.
TEST(AutoreleaseDuringDrain, LivesUntilTheNextDrain) {
    AutoreleasePool* pool = AutoreleasePool::getInstance();
    pool->drain();
    bool destroyed = false;
    Witness* late = Witness::make([&destroyed] { destroyed = true; });
    Witness::make([late] { late->autorelease(); })->autorelease();
    pool->drain();  // ends the first, whose end autoreleases `late`
    EXPECT_FALSE(destroyed) << "autoreleased during the drain";
    EXPECT_TRUE(pool->contains(late));
    pool->drain();
    EXPECT_TRUE(destroyed);
}

}  // namespace
