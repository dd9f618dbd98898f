#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "engine/action/ActionInterval.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListener.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"

using namespace engine;

namespace {

// Outside the nodes because a destructor logs too, when its node can no longer be asked. SetUp
// clears it, so no entries carry over from an earlier test.
std::vector<std::string> calls;

class Recorder : public Node {
public:
    // The caller does not own the result: it goes away at the next pool drain unless a parent, a
    // list or a retain() holds it by then.
    static Recorder* create(const std::string& name) {
        auto* n = new Recorder();
        n->_label = name;
        n->init();
        n->autorelease();
        return n;
    }
    // Logged before the base call, because Node::onEnter is what enters the children. Logging
    // after it would put the child ahead of its parent.
    void onEnter() override {
        calls.push_back(_label + ":enter");
        Node::onEnter();
    }
    // The mirror of onEnter: the base call comes first, so children log their exit before their
    // parent does.
    void onExit() override {
        Node::onExit();
        calls.push_back(_label + ":exit");
    }
    void update(float) override {
        calls.push_back(_label + ":update");
        // Stops the schedule from within its own tick, while the scheduler is still going through
        // its updates.
        if (stopInUpdate) unscheduleUpdate();
    }
    ~Recorder() override { calls.push_back(_label + ":destroyed"); }
    bool stopInUpdate = false;

private:
    std::string _label;
};

class NodeTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        calls.clear();
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
    }
    Scene* scene = nullptr;
};

TEST_F(NodeTest, ParentsEnterBeforeChildrenAndLateChildrenEnterAtOnce) {
    Recorder* parent = Recorder::create("parent");
    parent->addChild(Recorder::create("child"));
    scene->addChild(parent);
    EXPECT_EQ(calls, (std::vector<std::string>{"parent:enter", "child:enter"}));
    calls.clear();
    // The parent is already running, so the new child enters inside addChild itself, with no frame
    // in between.
    parent->addChild(Recorder::create("late"));
    EXPECT_EQ(calls, (std::vector<std::string>{"late:enter"}));
}

TEST_F(NodeTest, SchedulesWaitUntilTheNodeEntersAndStopWhenItExits) {
    Recorder* node = Recorder::create("n");
    // Frames run while the node has no parent, and without this reference the first drain would
    // destroy it. The release() at the end balances it.
    node->retain();
    node->scheduleUpdate();
    node->scheduleUpdate();  // twice still means one call a frame
    runFrames(2);
    EXPECT_TRUE(calls.empty()) << "a node not yet running is paused";
    scene->addChild(node);
    // Drops the "n:enter" entry, leaving only updates to compare.
    calls.clear();
    runFrames(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"n:update", "n:update"}));
    // Without cleanup the schedule stays registered, so the silence that follows is due to the
    // pause on exit and not to a removed timer.
    node->removeFromParentAndCleanup(false);
    calls.clear();
    runFrames(1);
    EXPECT_EQ(calls, (std::vector<std::string>{})) << "an exited node is paused";
    node->release();
}

TEST_F(NodeTest, UnscheduleUpdateFromInsideUpdateIsSafe) {
    Recorder* node = Recorder::create("n");
    node->stopInUpdate = true;
    scene->addChild(node);
    node->scheduleUpdate();
    runFrames(3);
    // One update in three frames: the tick under way finishes, and no later one comes.
    EXPECT_EQ(calls, (std::vector<std::string>{"n:enter", "n:update"}));
}

TEST_F(NodeTest, OnceCallbacksRunNextFrameAndReschedulingReplaces) {
    Node* node = Node::create();
    scene->addChild(node);
    std::vector<unsigned long> fired;
    auto frame = [] { return Director::getInstance()->getTotalFrames(); };
    node->scheduleOnce([&](float) { fired.push_back(frame()); }, 0.0f, "next");
    EXPECT_TRUE(fired.empty()) << "a delay of 0 is never synchronous";
    runFrames(1);
    EXPECT_EQ(fired.size(), 1u);

    fired.clear();
    unsigned long start = frame();
    node->scheduleOnce([&](float) { fired.push_back(frame() - start); }, 0.5f, "fire");
    runFrames(10);
    node->scheduleOnce([&](float) { fired.push_back(frame() - start); }, 0.5f, "fire");  // replaces
    runFrames(60);
    // At 60 frames a second 0.5 s is 30 frames. The second call came after 10, so it fires in the
    // 40th frame, where the counter still reads 39 because that frame is not yet counted. Had the
    // first timer survived, there would also be a 29.
    EXPECT_EQ(fired, (std::vector<unsigned long>{39})) << "once, 30 frames after the second scheduling";

    int repeats = 0;
    // The repeat count is the number of runs after the first, so 2 gives 3 runs. Five frames leave
    // room for a wrong fourth.
    node->schedule([&](float) { ++repeats; }, 0.0f, 2, 0.0f, "three");
    node->unschedule("not scheduled");  // a silent no-op
    runFrames(5);
    EXPECT_EQ(repeats, 3);
}

TEST_F(NodeTest, SchedulingInsideACallbackRunsOnTheNextTick) {
    Node* node = Node::create();
    scene->addChild(node);
    std::vector<std::string> order;
    node->schedule(
        [&](float) {
            order.push_back("outer");
            // Added while the scheduler is ticking. With a delay of 0 it must still wait for the
            // next tick, or "inner" would already be in the list after the first frame.
            node->scheduleOnce([&](float) { order.push_back("inner"); }, 0.0f, "inner");
            node->unschedule("outer");  // unscheduling itself from inside is a no-op-safe stop
        },
        "outer");
    runFrames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"outer"}));
    // Two frames, so that a second "outer" or a repeated "inner" would show up.
    runFrames(2);
    EXPECT_EQ(order, (std::vector<std::string>{"outer", "inner"}));
}

TEST_F(NodeTest, RemovedNodeLivesWhileAListHoldsItAndDiesAtTheDrainOtherwise) {
    Recorder* kept = Recorder::create("kept");
    Recorder* dropped = Recorder::create("dropped");
    scene->addChild(kept);
    scene->addChild(dropped);
    Vector<Node*> list;
    // The list retains what it holds, so this node has one reference more than the scene graph
    // gives it.
    list.pushBack(kept);
    runFrames(1);
    calls.clear();
    kept->removeFromParent();
    dropped->removeFromParent();
    EXPECT_EQ(calls, (std::vector<std::string>{"kept:exit", "dropped:exit"}))
        << "still alive inside the frame";
    runFrames(1);
    EXPECT_EQ(calls.back(), "dropped:destroyed");
    // This drops the last reference, and the node is destroyed right here, with no frame needed.
    list.clear();
    EXPECT_EQ(calls.back(), "kept:destroyed");
}

TEST_F(NodeTest, TransformsAnchorsAndBoxes) {
    Node* parent = Node::create();
    parent->setPosition(100, 50);
    scene->addChild(parent);
    Node* n = Node::create();
    n->setContentSize(Size(40, 20));
    n->setAnchorPoint(Vec2(0.5f, 0.5f));
    n->setPosition(10, 10);
    n->setRotation(90);  // clockwise
    parent->addChild(n);
    // A quarter turn swaps the sides, so 40 x 20 becomes a 20 x 40 box, still centred on the
    // position because the anchor is the middle.
    Rect box = n->getBoundingBox();
    EXPECT_NEAR(box.size.width, 20, 1e-4);
    EXPECT_NEAR(box.size.height, 40, 1e-4);
    EXPECT_NEAR(box.getMidX(), 10, 1e-4);
    // The node's right edge turns clockwise to point down.
    Vec2 rightMid = n->convertToWorldSpace(Vec2(40, 10));
    // The anchor lies at (100 + 10, 50 + 10) = (110, 60) in the world. The point is 20 to its
    // right, and a clockwise quarter turn makes that 20 below: (110, 40).
    EXPECT_NEAR(rightMid.x, 110, 1e-3);
    EXPECT_NEAR(rightMid.y, 40, 1e-3);
    Vec2 back = n->convertToNodeSpace(rightMid);
    EXPECT_NEAR(back.x, 40, 1e-3);
    EXPECT_NEAR(back.y, 10, 1e-3);
    n->setRotation(-450);
    EXPECT_EQ(n->getRotation(), -450) << "rotation is kept as set";
    n->setScaleX(-1);
    // -450 is a full turn plus -90, so the node still lies on its side and the box stays 20 wide.
    // Mirroring must not make the width negative.
    EXPECT_NEAR(n->getBoundingBox().size.width, 20, 1e-4);
}

// The box is worked out once and kept: every change that moves or resizes the node gives a new one,
// the same as a node made with the changed values and asked for the first time.
TEST_F(NodeTest, AKeptBoundingBoxFollowsEveryChangeOfTheNode) {
    struct Case {
        const char* change;
        std::function<void(Node*)> apply;
    };
    const Case cases[] = {
        {"position", [](Node* n) { n->setPosition(30, -5); }},
        {"anchor", [](Node* n) { n->setAnchorPoint(Vec2(0.0f, 1.0f)); }},
        {"content size", [](Node* n) { n->setContentSize(Size(12, 70)); }},
        {"rotation", [](Node* n) { n->setRotation(30); }},
        {"scale x", [](Node* n) { n->setScaleX(-2); }},
        {"scale y", [](Node* n) { n->setScaleY(0.5f); }},
        {"scale", [](Node* n) { n->setScale(3); }},
        {"anchor ignored", [](Node* n) { n->setIgnoreAnchorPointForPosition(true); }},
    };
    auto make = [] {
        Node* n = Node::create();
        n->setContentSize(Size(40, 20));
        n->setAnchorPoint(Vec2(0.5f, 0.5f));
        n->setPosition(10, 10);
        return n;
    };
    for (const Case& c : cases) {
        Node* kept = make();
        const Rect before = kept->getBoundingBox();
        EXPECT_EQ(kept->getBoundingBox(), before) << c.change;
        c.apply(kept);
        Node* fresh = make();
        c.apply(fresh);
        EXPECT_NE(kept->getBoundingBox(), before) << c.change;
        EXPECT_EQ(kept->getBoundingBox(), fresh->getBoundingBox()) << c.change;
    }
}

TEST_F(NodeTest, OpacityAndColourCascadeOnlyWhenAsked) {
    Node* parent = Node::create();
    Node* kid = Node::create();
    parent->addChild(kid);
    parent->setOpacity(100);
    EXPECT_EQ(kid->getDisplayedOpacity(), 255);
    // Turning the cascade on passes the opacity already set to the child at once; no new
    // setOpacity call is needed.
    parent->setCascadeOpacityEnabled(true);
    EXPECT_EQ(kid->getDisplayedOpacity(), 100);
    kid->setOpacity(128);
    EXPECT_EQ(kid->getOpacity(), 128);
    // The two opacities multiply: 128 x 100 / 255 = 50.2, cut to 50. The child's own value stays
    // 128.
    EXPECT_EQ(kid->getDisplayedOpacity(), 50);
    parent->setCascadeColorEnabled(true);
    parent->setColor(Color3B::GRAY);
    EXPECT_EQ(kid->getDisplayedColor(), Color3B::GRAY);
}

TEST_F(NodeTest, ZOrderDrawsNegativeChildrenFirstAndEqualZInArrivalOrder) {
    Node* parent = Node::create();
    scene->addChild(parent);
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    parent->addChild(a, 1);
    parent->addChild(b, -1);
    parent->addChild(c, 1);
    // Sorted by hand because the order is read straight away, with no frame drawn in between.
    parent->sortAllChildren();
    EXPECT_EQ(parent->getChildren().at(0), b);
    EXPECT_EQ(parent->getChildren().at(1), a);
    EXPECT_EQ(parent->getChildren().at(2), c);
    a->setLocalZOrder(11);
    parent->sortAllChildren();
    EXPECT_EQ(parent->getChildren().at(2), a);
    // Put back, it comes after the others of its z-order, as if added anew.
    a->setLocalZOrder(1);
    parent->sortAllChildren();
    EXPECT_EQ(parent->getChildren().at(1), c);
    EXPECT_EQ(parent->getChildren().at(2), a);
    EXPECT_EQ(parent->getChildByTag(42), nullptr);
}

// The in-play tutorial pauses the character nodes and resumes them at its end: whatever is started on
// a paused node in between must wait for the resume, whichever face of the node it goes through.
TEST_F(NodeTest, WorkStartedOnAPausedNodeWaitsForItsResume) {
    struct Case {
        const char* what;
        std::function<void(Node*, int&)> start;
    };
    // The action shows its work by moving the node, the other two by counting hits, which is why
    // the final check accepts either.
    const std::vector<Case> cases = {
        {"action", [](Node* n, int&) { n->runAction(MoveBy::create(1.0f, Vec2(60, 0))); }},
        {"timer", [](Node* n, int& hits) { n->schedule([&hits](float) { ++hits; }, "tick"); }},
        {"touch listener",
         [](Node* n, int& hits) {
             auto* l = EventListenerTouchOneByOne::create();
             // No position test, so a tap anywhere counts. Returning false leaves the touch
             // unclaimed; being asked at all is the hit.
             l->onTouchBegan = [&hits](Touch*, Event*) {
                 ++hits;
                 return false;
             };
             n->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, n);
         }},
    };
    auto* dispatcher = Director::getInstance()->getEventDispatcher();
    auto tap = [dispatcher] {
        dispatcher->handleTouchesBegin({0}, {Vec2(1, 1)});
        dispatcher->handleTouchesEnd({0}, {Vec2(1, 1)});
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Node* node = Node::create();
        scene->addChild(node);
        // Paused after entering, since entering the running scene sets a node going.
        node->pause();
        int hits = 0;
        c.start(node, hits);
        runFrames(3);
        tap();
        EXPECT_EQ(hits, 0);
        EXPECT_EQ(node->getPositionX(), 0.0f);
        node->resume();
        runFrames(3);
        tap();
        EXPECT_TRUE(hits > 0 || node->getPositionX() > 0.0f) << "the resume lets it run";
        // The timer and the touch listener hold a reference to this round's hits, so the node has
        // to go before the round ends, or a later frame or tap would write to a dead variable.
        node->removeFromParent();
    }
}

}  // namespace
