// Menus: which touches a menu takes, how its items show being pressed, when their callbacks run, and
// the column layout of the play scene's HUD buttons.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListener.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

// Each test gets a running scene whose layer claims every touch, with a one-item menu above it.
// The counters show who got a touch: _layerBegan and _layerEnded rise only when the menu let it
// through, _activations only when the item fired.
class MenuTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Scene* scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        // The play scene's own layer claims every touch, like the room dragging does.
        _layer = Layer::create();
        scene->addChild(_layer);
        auto* listener = EventListenerTouchOneByOne::create();
        // Swallowing makes the layer compete with the menu the way the menu competes with it:
        // whichever takes a touch first keeps it from the other.
        listener->setSwallowTouches(true);
        listener->onTouchBegan = [this](Touch*, Event*) {
            ++_layerBegan;
            return true;
        };
        listener->onTouchEnded = [this](Touch*, Event*) { ++_layerEnded; };
        dispatcher()->addEventListenerWithSceneGraphPriority(listener, _layer);

        _normal = LayerColor::create(Color4B(255, 255, 255, 255), 100, 50);
        _selected = LayerColor::create(Color4B(166, 166, 166, 255), 100, 50);
        // The records are written before the test's own hook runs, because that hook may tear the
        // menu down.
        _item = MenuItemSprite::create(_normal, _selected, [this](Ref* sender) {
            ++_activations;
            _sender = sender;
            if (_onActivate) _onActivate();
        });
        ASSERT_NE(_item, nullptr);
        _menu = Menu::create(_item, nullptr);
        ASSERT_NE(_menu, nullptr);
        // The menu is a child of the layer with a positive z, so it lies in front and is offered
        // each touch before the layer's listener. Behind the layer it would get none, as the layer
        // claims them all.
        _layer->addChild(_menu, 2);
    }

    static EventDispatcher* dispatcher() { return Director::getInstance()->getEventDispatcher(); }
    static void down(const Vec2& p, int id = 0) { dispatcher()->handleTouchesBegin({id}, {p}); }
    static void move(const Vec2& p, int id = 0) { dispatcher()->handleTouchesMove({id}, {p}); }
    static void up(const Vec2& p, int id = 0) { dispatcher()->handleTouchesEnd({id}, {p}); }

    // Both flags are checked, so a state with both images showing, or neither, fails here and in
    // showsNormal() alike.
    bool showsSelected() const { return _selected->isVisible() && !_normal->isVisible(); }
    bool showsNormal() const { return _normal->isVisible() && !_selected->isVisible(); }

    // The menu sits at the centre of the 1024x768 screen; the 100x50 item is centred on it.
    const Vec2 kOnItem{512, 384};
    // The item spans 512 ± 50 by 384 ± 25, that is 462..562 by 359..409. This point is 2 inside
    // the right edge and 1 inside the top, so it also proves that the whole rectangle is live.
    const Vec2 kNearEdge{560, 408};
    const Vec2 kOffItem{700, 600};

    // The fixture neither retains nor releases these nodes. A test that removes one may use its
    // pointer only while something else keeps it alive.
    Layer* _layer = nullptr;
    Menu* _menu = nullptr;
    MenuItemSprite* _item = nullptr;
    Node* _normal = nullptr;
    Node* _selected = nullptr;
    int _layerBegan = 0, _layerEnded = 0, _activations = 0;
    Ref* _sender = nullptr;
    // Left empty unless a test sets it. The item's callback checks it first, since calling an
    // empty std::function throws.
    std::function<void()> _onActivate;
};

TEST_F(MenuTest, ItemAboveTheLayerTakesTheTouchAndFiresOnRelease) {
    EXPECT_EQ(_menu->getPosition(), Vec2(512, 384));
    EXPECT_TRUE(showsNormal());
    down(kNearEdge);
    EXPECT_EQ(_layerBegan, 0) << "the menu swallowed the touch";
    EXPECT_TRUE(_item->isSelected());
    EXPECT_TRUE(showsSelected());
    EXPECT_EQ(_activations, 0) << "nothing fires on the way down";
    move(kOnItem);
    EXPECT_TRUE(showsSelected());
    up(kOnItem);
    EXPECT_EQ(_activations, 1);
    EXPECT_EQ(_sender, _item);
    EXPECT_FALSE(_item->isSelected());
    EXPECT_TRUE(showsNormal());
    // Both counters only go up, so a zero sum proves that the layer saw neither the start nor the
    // end of the touch.
    EXPECT_EQ(_layerBegan + _layerEnded, 0);
}

TEST_F(MenuTest, TouchesTheMenuDoesNotTakeReachTheLayer) {
    struct Case {
        const char* name;
        Vec2 point;
        std::function<void()> setUp;
    };
    // The second point is 1 beyond the item's right edge at 562. The last case hides the layer
    // itself, and its listener is still expected to get the touch: being hidden stops the menu but
    // not a plain listener.
    const Case cases[] = {
        {"missing every item", kOffItem, [] {}},
        {"just outside the item", Vec2(563, 384), [] {}},
        {"on a disabled item", kOnItem, [this] { _item->setEnabled(false); }},
        {"on a hidden item", kOnItem, [this] { _item->setVisible(false); }},
        {"on a disabled menu", kOnItem, [this] { _menu->setEnabled(false); }},
        {"on a menu in a hidden layer", kOnItem, [this] { _layer->setVisible(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one fixture, so every switch a case may have turned off is turned on
        // again before the next one's setUp runs.
        _item->setEnabled(true);
        _item->setVisible(true);
        _menu->setEnabled(true);
        _layer->setVisible(true);
        _layerBegan = _layerEnded = 0;
        c.setUp();
        down(c.point);
        EXPECT_EQ(_layerBegan, 1);
        EXPECT_FALSE(_item->isSelected());
        up(c.point);
        EXPECT_EQ(_layerEnded, 1);
        // The count is not reset between cases, so one wrong activation also fails the cases after
        // it.
        EXPECT_EQ(_activations, 0);
    }
}

TEST_F(MenuTest, DisabledItemShowsItsNormalImageOrItsDisabledOne) {
    _item->setEnabled(false);
    EXPECT_TRUE(showsNormal()) << "without a disabled image the normal one shows";
    down(kOnItem);
    EXPECT_TRUE(showsNormal());
    up(kOnItem);

    Node* disabled = LayerColor::create(Color4B(0, 0, 0, 255), 100, 50);
    // The image is handed over while the item is already disabled, so it has to replace the normal
    // one at once, without waiting for the next change of state.
    _item->setDisabledImage(disabled);
    EXPECT_TRUE(disabled->isVisible());
    EXPECT_FALSE(_normal->isVisible());
    _item->setEnabled(true);
    EXPECT_FALSE(disabled->isVisible());
    EXPECT_TRUE(showsNormal());
    down(kOnItem);
    up(kOnItem);
    EXPECT_EQ(_activations, 1) << "enabled again, the item works";
}

TEST_F(MenuTest, MovingOffDeselectsAndOnlyAReleaseOnTheItemFires) {
    down(kOnItem);
    move(kOffItem);
    EXPECT_FALSE(_item->isSelected());
    EXPECT_TRUE(showsNormal());
    up(kOffItem);
    EXPECT_EQ(_activations, 0) << "released off the item";
    // Sliding off the item does not hand the touch down: once the menu has taken it, the layer
    // sees nothing of it up to the release.
    EXPECT_EQ(_layerBegan + _layerEnded, 0) << "the menu kept the touch it took";

    down(kOnItem);
    move(kOffItem);
    move(kNearEdge);
    EXPECT_TRUE(_item->isSelected()) << "back on the item, it is pressed again";
    up(kNearEdge);
    // The first gesture left the count at 0, so this 1 comes from the second one alone.
    EXPECT_EQ(_activations, 1);
}

TEST_F(MenuTest, TheLiftPointDecidesWhetherTheItemFires) {
    // The end of a touch carries its own point, which need not be where the last move was.
    struct Case {
        const char* what;
        std::vector<Vec2> moves;
        Vec2 lift;
        int activations;
    };
    // The second and third rows lift off the item while it still shows pressed, so firing by the
    // last selected state would wrongly count 1. The fourth lifts on it after a move had
    // deselected it, where that state would wrongly give 0.
    const std::vector<Case> cases = {
        {"tapped on the item", {}, kOnItem, 1},
        {"lifted off the item with no move before", {}, kOffItem, 0},
        {"moved on the item, lifted off it", {kNearEdge}, kOffItem, 0},
        {"moved off the item, lifted on it", {kOffItem}, kNearEdge, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        _activations = 0;
        down(kOnItem);
        for (const Vec2& p : c.moves)
            move(p);
        up(c.lift);
        EXPECT_EQ(_activations, c.activations);
        EXPECT_TRUE(showsNormal());
        EXPECT_EQ(_layerBegan + _layerEnded, 0) << "the menu kept the touch it took";
    }
}

TEST_F(MenuTest, ASecondFingerWhileAnItemIsPressedGoesBelow) {
    down(kOnItem, 0);
    // This point is on the item too, yet the menu follows one touch at a time, so the second
    // finger falls through to the layer.
    down(kNearEdge, 1);
    EXPECT_EQ(_layerBegan, 1);
    // Lifting the second finger on the item must not fire it, as the press belongs to finger 0.
    up(kNearEdge, 1);
    EXPECT_EQ(_activations, 0);
    up(kOnItem, 0);
    EXPECT_EQ(_activations, 1);
}

TEST_F(MenuTest, CallbackMayRemoveEveryListenerAndTheMenu) {
    // The menu's swap start drops every game listener from inside the button's callback.
    _onActivate = [this] {
        // This runs while the dispatcher is still delivering the end of the touch, so it has to
        // survive losing its listeners, the menu's among them, in mid-delivery.
        dispatcher()->removeAllEventListeners();
        _menu->removeFromParent();
    };
    down(kOnItem);
    up(kOnItem);
    EXPECT_EQ(_activations, 1);
    // The frame lets the removals take full effect. The second tap then finds no listener at all,
    // so neither count moves.
    runFrames(1);
    down(kOnItem);
    up(kOnItem);
    EXPECT_EQ(_activations, 1);
    EXPECT_EQ(_layerBegan, 0) << "the layer's listener went too";
}

TEST_F(MenuTest, RemovingThePressedItemForgetsIt) {
    down(kOnItem);
    _item->removeFromParent();
    up(kOnItem);
    EXPECT_EQ(_activations, 0);
    // The item can still be read although it has left the menu, because no frame has run since and
    // its release waits for the end of one. Keep this check before runFrames.
    EXPECT_FALSE(_item->isSelected());
    runFrames(1);
}

TEST_F(MenuTest, ItemsAlignInAColumnCentredOnTheMenu) {
    struct Row {
        Size size;
        Rect box;  // expected, in the menu's coordinates
    };
    // Padding 10: total height 40 + 60 + 20 + 2 x 10 = 140, so the column spans -70..70.
    const Row rows[] = {
        {{80, 40}, {-40, 30, 80, 40}},
        {{100, 60}, {-50, -40, 100, 60}},
        {{60, 20}, {-30, -70, 60, 20}},
    };
    Vector<MenuItem*> items;
    std::vector<int> activated;
    for (int i = 0; i < 3; ++i) {
        const Size& s = rows[i].size;
        items.pushBack(MenuItemSprite::create(LayerColor::create(Color4B(255, 0, 0, 255), s.width, s.height),
                                              LayerColor::create(Color4B(0, 255, 0, 255), s.width, s.height),
                                              [&activated, i](Ref*) { activated.push_back(i); }));
    }
    Menu* column = Menu::createWithArray(items);
    ASSERT_NE(column, nullptr);
    _layer->addChild(column, 3);
    column->alignItemsVerticallyWithPadding(10);
    // Moving the menu after aligning leaves the boxes as they are, since they are in its own
    // coordinates. Only the touch points shift: the first centre (0, 50) is touched at (300, 450).
    column->setPosition(300, 400);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE("item " + std::to_string(i));
        EXPECT_EQ(items.at(i)->getBoundingBox(), rows[i].box);
        Vec2 centre(300 + rows[i].box.getMidX(), 400 + rows[i].box.getMidY());
        down(centre);
        up(centre);
        // A fatal check, because back() on an empty vector is undefined.
        ASSERT_EQ(activated.size(), static_cast<size_t>(i + 1));
        EXPECT_EQ(activated.back(), i) << "the touch lands on the item drawn there";
    }
    // The first row ends at 30 and the second starts at 20, so 25 is in the middle of the gap. The
    // layer's single touch below also shows that none of the three item taps leaked through.
    down(Vec2(300, 400 + 25));  // in the padding between the first two items
    up(Vec2(300, 400 + 25));
    EXPECT_EQ(activated.size(), 3u);
    EXPECT_EQ(_layerBegan, 1);
}

}  // namespace
