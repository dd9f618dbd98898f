/*
 * A small test scene: a square that spins and pulses, two labels, and a square that jumps to the
 * touch. createScene wraps the layer in a scene, and init builds everything, with sizes and
 * positions taken as fractions of the visible size. After that the actions and the touch listener
 * do the work, with no update method here.
 */
#include "SmokeScene.h"

#include <cmath>

#include "engine/action/ActionEase.h"
#include "engine/action/ActionInterval.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListener.h"
#include "engine/render/Label.h"
#include "engine/scene/Director.h"

namespace desktop {

using namespace engine;

Scene* SmokeScene::createScene() {
    Scene* scene = Scene::create();
    // If the layer cannot be made, the caller still gets a scene, only an empty one.
    if (SmokeScene* layer = SmokeScene::create()) scene->addChild(layer);
    return scene;
}

// The layer is handed to the autorelease pool only after init succeeds; on failure it is deleted
// here directly, so it must not be in the pool by then.
SmokeScene* SmokeScene::create() {
    auto* layer = new SmokeScene();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool SmokeScene::init() {
    if (!Layer::init()) return false;
    Size size = Director::getInstance()->getVisibleSize();
    addChild(LayerColor::create(Color4B(40, 44, 52, 255)), -1);

    _spinner = LayerColor::create(Color4B(255, 127, 0, 255), size.height * 0.2f, size.height * 0.2f);
    // With the anchor honoured and set to the middle, the position below is the square's centre,
    // and it turns and scales about that point.
    _spinner->setIgnoreAnchorPointForPosition(false);
    _spinner->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    _spinner->setPosition(size.width * 0.5f, size.height * 0.5f);
    addChild(_spinner, 1);
    _spinner->runAction(RepeatForever::create(RotateBy::create(4.0f, 360.0f)));
    // Runs alongside the rotation: one second up to 1.2 and one second back to 1, while a full
    // turn takes four seconds.
    _spinner->runAction(
        RepeatForever::create(Sequence::create(EaseSineInOut::create(ScaleTo::create(1.0f, 1.2f)),
                                               EaseSineInOut::create(ScaleTo::create(1.0f, 1.0f)))));

    // A label that cannot be created is left out, and the rest of the scene still works.
    if (Label* title = Label::createWithSystemFont("Quorridor", "Arial", size.height * 0.06f)) {
        title->setPosition(size.width * 0.5f, size.height * 0.88f);
        addChild(title, 3);
    }
    if (Label* hint = Label::createWithSystemFont("Touch anywhere: the green square follows", "Arial",
                                                  size.height * 0.03f)) {
        hint->setPosition(size.width * 0.5f, size.height * 0.1f);
        hint->runAction(
            RepeatForever::create(Sequence::create(FadeTo::create(1.0f, 120), FadeTo::create(1.0f, 255))));
        addChild(hint, 3);
    }

    _follower = LayerColor::create(Color4B(90, 200, 120, 255), size.height * 0.08f, size.height * 0.08f);
    _follower->setIgnoreAnchorPointForPosition(false);
    _follower->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    _follower->setPosition(size.width * 0.25f, size.height * 0.25f);
    addChild(_follower, 2);

    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](Touch* touch, Event*) {
        // Counts touches as they begin; moves do not add to it.
        ++_touches;
        _follower->setPosition(touch->getLocation());
        return true;
    };
    listener->onTouchMoved = [this](Touch* touch, Event*) { _follower->setPosition(touch->getLocation()); };
    // The callbacks capture `this`, so the listener is registered with this layer as its node and
    // must not outlive it.
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    return true;
}

}  // namespace desktop
