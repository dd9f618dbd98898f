#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListener.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

// Holds what the tests share: a running scene, the log, and helpers to build nodes, attach
// listeners and play a touch.
class EventTest : public enginetest::EngineTest {
protected:
    // The scene has to be running before nodes are added, because listeners tied to a node that is
    // not running receive nothing.
    void SetUp() override {
        EngineTest::SetUp();
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
    }
    EventDispatcher* dispatcher() { return Director::getInstance()->getEventDispatcher(); }

    // A node in `parent` at `z` with a touch listener that records its name and claims when asked.
    EventListenerTouchOneByOne* listen(Node* node, const std::string& name, bool claim, bool swallow = true) {
        auto* l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(swallow);
        // Name and claim are captured by value, since the handler runs long after this call has
        // returned. The log is reached through the fixture.
        l->onTouchBegan = [this, name, claim](Touch*, Event*) {
            log.push_back(name + ":began");
            return claim;
        };
        l->onTouchMoved = [this, name](Touch*, Event*) { log.push_back(name + ":moved"); };
        l->onTouchEnded = [this, name](Touch*, Event*) { log.push_back(name + ":ended"); };
        dispatcher()->addEventListenerWithSceneGraphPriority(l, node);
        return l;
    }
    Node* child(Node* parent, int z) {
        Node* n = Node::create();
        parent->addChild(n, z);
        return n;
    }
    // One complete touch by finger 0: down, one unit to the right, up. A listener that claims it
    // logs three entries, one that refuses logs just the beginning.
    void tap(float x = 10, float y = 10) {
        dispatcher()->handleTouchesBegin({0}, {Vec2(x, y)});
        dispatcher()->handleTouchesMove({0}, {Vec2(x + 1, y)});
        dispatcher()->handleTouchesEnd({0}, {Vec2(x + 1, y)});
    }

    Scene* scene = nullptr;
    std::vector<std::string> log;
};

// Touches travel from front to back: the dialog at z 20, the menu at 2, then the layer beneath its
// own children. Swallowing takes effect only together with a claim, so the two that refuse let the
// touch through although they are set to swallow.
TEST_F(EventTest, FrontMostListenerFirstAndSwallowingStopsTheRest) {
    Node* layer = child(scene, 0);
    Node* menu = child(layer, 2);  // the HUD above the layer's own listener
    Node* dialog = child(layer, 20);
    listen(layer, "layer", true);
    listen(menu, "menu", false);
    listen(dialog, "dialog", false);
    tap();
    EXPECT_EQ(log, (std::vector<std::string>{"dialog:began", "menu:began", "layer:began", "layer:moved",
                                             "layer:ended"}));
    log.clear();
    // At z 5 this node sits between dialog and menu. It claims and swallows, so the menu and the
    // layer no longer hear of the touch.
    listen(child(layer, 5), "claimer", true);
    tap();
    EXPECT_EQ(log,
              (std::vector<std::string>{"dialog:began", "claimer:began", "claimer:moved", "claimer:ended"}))
        << "moved and ended go only to the listener that took the touch";
}

// The order is the reverse of drawing. A child with negative z is drawn before its parent and so
// is asked after it, and of two siblings with equal z the one added later is in front.
TEST_F(EventTest, NegativeZChildrenComeAfterTheirParentAndLaterSiblingsFirst) {
    Node* parent = child(scene, 0);
    Node* below = child(parent, -1);
    Node* first = child(parent, 0);
    Node* second = child(parent, 0);
    listen(below, "below", false);
    listen(parent, "parent", false);
    listen(first, "first", false);
    listen(second, "second", false);
    dispatcher()->handleTouchesBegin({0}, {Vec2(1, 1)});
    EXPECT_EQ(log, (std::vector<std::string>{"second:began", "first:began", "parent:began", "below:began"}));
    // Ends the touch, so finger 0 does not stay down after the test.
    dispatcher()->handleTouchesCancel({0}, {Vec2(1, 1)});
}

TEST_F(EventTest, NodeListenersPauseWithTheirNodeFixedOnesNever) {
    Node* notRunning = Node::create();
    listen(notRunning, "detached", true);
    int custom = 0;
    // This listener has a fixed priority and no node, so neither pausing nor detaching a node can
    // silence it.
    auto* fixed = dispatcher()->addCustomEventListener("GLOBAL_GAME_EVENT", [&](EventCustom*) { ++custom; });
    Node* onScreen = child(scene, 0);
    listen(onScreen, "onScreen", true);
    onScreen->pause();
    tap();
    EXPECT_TRUE(log.empty());
    dispatcher()->dispatchCustomEvent("GLOBAL_GAME_EVENT");
    EXPECT_EQ(custom, 1);
    // Joining the running scene is enough to wake the listener that was attached earlier. The
    // other node is still paused, so the touch reaches this one alone.
    scene->addChild(notRunning);
    tap();
    EXPECT_EQ(log, (std::vector<std::string>{"detached:began", "detached:moved", "detached:ended"}));
    dispatcher()->removeEventListener(fixed);
    dispatcher()->removeEventListener(fixed);  // a second removal is a no-op
    dispatcher()->dispatchCustomEvent("GLOBAL_GAME_EVENT");
    EXPECT_EQ(custom, 1);
}

// A disabled listener misses the end of a touch it had claimed, but the dispatcher still closes
// the touch. Switching the listener on again must not revive the old claim, so the stray move at
// the end adds nothing to the log.
TEST_F(EventTest, DisabledListenerGetsNothingNotEvenTheEndOfItsTouch) {
    EventListenerTouchOneByOne* l = listen(child(scene, 0), "room", true);
    dispatcher()->handleTouchesBegin({0}, {Vec2(1, 1)});
    l->setEnabled(false);
    dispatcher()->handleTouchesMove({0}, {Vec2(2, 1)});
    dispatcher()->handleTouchesEnd({0}, {Vec2(2, 1)});
    EXPECT_EQ(log, (std::vector<std::string>{"room:began"}));
    l->setEnabled(true);
    dispatcher()->handleTouchesMove({0}, {Vec2(3, 1)});
    EXPECT_EQ(log.size(), 1u) << "the finished touch is no longer claimed";
}

TEST_F(EventTest, ListenersRemovedDuringADispatchAreNotCalledAndAddedOnesWaitForTheNext) {
    Node* top = child(scene, 1);
    Node* bottom = child(scene, 0);
    // Neither this listener nor the one above it swallows or claims, so the removal is the only
    // reason left for it to stay silent.
    EventListenerTouchOneByOne* lower = listen(bottom, "bottom", false, false);
    auto* upper = EventListenerTouchOneByOne::create();
    upper->onTouchBegan = [&](Touch*, Event*) {
        log.push_back("top:began");
        dispatcher()->removeEventListener(lower);
        // The new node is in front of both others at z 2, yet its listener must wait: the delivery
        // under way keeps to the listeners it started with.
        listen(child(scene, 2), "added", false, false);
        return false;
    };
    dispatcher()->addEventListenerWithSceneGraphPriority(upper, top);
    dispatcher()->handleTouchesBegin({0}, {Vec2(1, 1)});
    EXPECT_EQ(log, (std::vector<std::string>{"top:began"}));
    dispatcher()->handleTouchesCancel({0}, {Vec2(1, 1)});
    log.clear();
    dispatcher()->handleTouchesBegin({1}, {Vec2(1, 1)});
    // Just the first entry is compared, because the top listener runs again for this finger and
    // logs as well.
    EXPECT_EQ(log.front(), "added:began");
}

TEST_F(EventTest, AListenerGoneByTheEndOfItsBeganTakesNoTouch) {
    // The tutorial swaps its touch listener for a new one from inside a touch: the one that removed
    // itself cannot hold the touch, so the touch goes on down instead of being lost to everyone.
    listen(child(scene, 0), "room", true);
    auto* leaving = EventListenerTouchOneByOne::create();
    leaving->setSwallowTouches(true);
    leaving->onTouchBegan = [this, leaving](Touch*, Event*) {
        log.push_back("leaving:began");
        dispatcher()->removeEventListener(leaving);
        // Claims the touch and is set to swallow it, but the removal a line earlier outweighs
        // both, and the room below gets the whole touch.
        return true;
    };
    leaving->onTouchEnded = [this](Touch*, Event*) { log.push_back("leaving:ended"); };
    dispatcher()->addEventListenerWithSceneGraphPriority(leaving, child(scene, 1));
    tap();
    EXPECT_EQ(log, (std::vector<std::string>{"leaving:began", "room:began", "room:moved", "room:ended"}));
}

// The removal happens in the middle of a delivery. The rest of that touch must reach neither the
// listener that asked for it nor the one below, which would have claimed it.
TEST_F(EventTest, RemovingAllListenersFromInsideATouchIsSafe) {
    Node* node = child(scene, 0);
    int custom = 0;
    dispatcher()->addCustomEventListener("GLOBAL_GAME_EVENT", [&](EventCustom*) { ++custom; });
    auto* engineOwn = EventListenerCustom::create("engine", [&](EventCustom*) { ++custom; });
    // Internal listeners are exempt from removeAllEventListeners. Both custom listeners raise the
    // same counter, so a final count of 1 means one of them is left.
    engineOwn->setInternal(true);
    dispatcher()->addEventListenerWithFixedPriority(engineOwn, -1);
    auto* l = EventListenerTouchOneByOne::create();
    l->setSwallowTouches(true);
    l->onTouchBegan = [&](Touch*, Event*) {
        dispatcher()->removeAllEventListeners();
        return true;
    };
    l->onTouchEnded = [&](Touch*, Event*) { log.push_back("ended after removal"); };
    dispatcher()->addEventListenerWithSceneGraphPriority(l, node);
    listen(child(scene, -1), "below", true);
    tap();
    EXPECT_TRUE(log.empty());
    dispatcher()->dispatchCustomEvent("GLOBAL_GAME_EVENT");
    dispatcher()->dispatchCustomEvent("engine");
    EXPECT_EQ(custom, 1) << "only the engine's own listener survives";
    // Even the Director's reset keeps the engine's own listeners: this one goes with its test.
    dispatcher()->removeEventListener(engineOwn);
}

// Fingers are told apart by id, and each gets its own beginning and its own answer. Refusing
// finger 7 does not disturb the claim on finger 0, and a repeated beginning for a finger already
// down is dropped.
TEST_F(EventTest, ASecondFingerIsItsOwnTouch) {
    std::vector<int> began;
    Node* node = child(scene, 0);
    auto* l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [&](Touch* t, Event*) {
        began.push_back(t->getId());
        return began.size() == 1;  // the room refuses a second finger
    };
    dispatcher()->addEventListenerWithSceneGraphPriority(l, node);
    dispatcher()->handleTouchesBegin({0}, {Vec2(1, 1)});
    dispatcher()->handleTouchesBegin({7}, {Vec2(5, 5)});
    dispatcher()->handleTouchesBegin({0}, {Vec2(1, 1)});  // already down: ignored
    EXPECT_EQ(began, (std::vector<int>{0, 7}));
    // Lifts both fingers at once, so their ids are free for whatever runs next.
    dispatcher()->cancelAllTouches();
}

// Events sent while the dispatcher is off are dropped, not saved up: the checks come after it is
// switched on again and still find an empty log and a count of 0.
TEST_F(EventTest, NothingIsDeliveredWhileTheDispatcherIsOff) {
    listen(child(scene, 0), "room", true);
    int custom = 0;
    dispatcher()->addCustomEventListener("GLOBAL_GAME_EVENT", [&](EventCustom*) { ++custom; });
    dispatcher()->setEnabled(false);
    tap();
    dispatcher()->dispatchCustomEvent("GLOBAL_GAME_EVENT");
    dispatcher()->setEnabled(true);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(custom, 0);
}

// Keys go front-most first, like touches, until a listener uses one; a paused node's listener and a
// dispatcher that is off hear none.
TEST_F(EventTest, KeysGoFrontMostFirstUntilOneIsUsed) {
    Node* layer = child(scene, 0);
    Node* dialog = child(layer, 20);
    Node* hidden = child(layer, 5);
    auto listenKeys = [this](Node* node, const std::string& name, KeyCode uses) {
        auto* l = EventListenerKeyboard::create();
        l->onKeyPressed = [this, name, uses](KeyCode key, Event*) {
            log.push_back(name + ":" + keyName(key));
            return key == uses;
        };
        dispatcher()->addEventListenerWithSceneGraphPriority(l, node);
    };
    listenKeys(layer, "layer", KeyCode::P);
    listenKeys(dialog, "dialog", KeyCode::ENTER);
    listenKeys(hidden, "paused", KeyCode::OTHER);
    hidden->pause();
    struct Row {
        KeyCode key;
        bool used;
        std::vector<std::string> heard;
    };
    const std::vector<Row> rows = {
        {KeyCode::ENTER, true, {"dialog:enter"}},
        {KeyCode::P, true, {"dialog:p", "layer:p"}},
        {KeyCode::ESCAPE, false, {"dialog:escape", "layer:escape"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(keyName(row.key));
        log.clear();
        EXPECT_EQ(dispatcher()->handleKeyPressed(row.key), row.used);
        EXPECT_EQ(log, row.heard);
    }
    log.clear();
    dispatcher()->setEnabled(false);
    EXPECT_FALSE(dispatcher()->handleKeyPressed(KeyCode::ENTER));
    dispatcher()->setEnabled(true);
    EXPECT_TRUE(log.empty());
}

TEST_F(EventTest, KeyNamesReadBack) {
    for (KeyCode key : {KeyCode::ESCAPE, KeyCode::ENTER, KeyCode::SPACE, KeyCode::P, KeyCode::R}) {
        KeyCode read = KeyCode::OTHER;
        ASSERT_TRUE(keyFromName(keyName(key), read)) << keyName(key);
        EXPECT_EQ(read, key);
    }
    KeyCode read = KeyCode::P;
    EXPECT_FALSE(keyFromName("F11", read));
    EXPECT_EQ(read, KeyCode::P);
}

}  // namespace
