#include "SmokeScene.h"

#include <cmath>

#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListener.h"
#include "engine/scene/Director.h"

namespace desktop {

using namespace engine;

Scene* SmokeScene::createScene() {
    Scene* scene = Scene::create();
    if (SmokeScene* layer = SmokeScene::create()) scene->addChild(layer);
    return scene;
}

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
    _spinner->setIgnoreAnchorPointForPosition(false);
    _spinner->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    _spinner->setPosition(size.width * 0.5f, size.height * 0.5f);
    addChild(_spinner, 1);

    _follower = LayerColor::create(Color4B(90, 200, 120, 255), size.height * 0.08f, size.height * 0.08f);
    _follower->setIgnoreAnchorPointForPosition(false);
    _follower->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    _follower->setPosition(size.width * 0.25f, size.height * 0.25f);
    addChild(_follower, 2);

    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](Touch* touch, Event*) {
        ++_touches;
        _follower->setPosition(touch->getLocation());
        return true;
    };
    listener->onTouchMoved = [this](Touch* touch, Event*) { _follower->setPosition(touch->getLocation()); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    scheduleUpdate();
    return true;
}

void SmokeScene::update(float dt) {
    _time += dt;
    _spinner->setRotation(_time * 90.0f);
    _spinner->setScale(1.0f + 0.2f * std::sin(_time * 2.0f));
}

bool SmokeApp::applicationDidFinishLaunching() {
    auto* director = Director::getInstance();
    director->setViewName("Quorridor");
    director->setAnimationInterval(1.0 / 60.0);
    director->setDesignResolutionSize(1024, 768, ResolutionPolicy::SHOW_ALL);
    director->runWithScene(SmokeScene::createScene());
    return true;
}

void SmokeApp::applicationDidEnterBackground() {
    Director::getInstance()->stopAnimation();
}
void SmokeApp::applicationWillEnterForeground() {
    Director::getInstance()->startAnimation();
}

}  // namespace desktop
