#pragma once
// Shared helpers of the tests of the screens around play: the device class of a window size set up
// as the launch handler sets it, the layer of the running scene by its class, taps on a button's
// centre, and whole seconds of frames.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/EngineTestSupport.h"
#include "engine/base/FileUtils.h"
#include "engine/event/EventDispatcher.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transition.h"
#include "frame/AppDelegate.h"
#include "frame/CommonConstant.h"
#include "frame/GameUtils.h"

namespace screentest {

// The device class of a window of w x h pixels, as the launch handler applies it.
inline void useWindow(float w, float h) {
    engine::Director* director = engine::Director::getInstance();
    const DeviceClass device = AppDelegate::classify(engine::Size(w, h));
    CommonConstant::targetDeviceType = device.targetDeviceType;
    CommonConstant::isIphone5 = device.isIphone5;
    director->setFrameSize(engine::Size(w, h));
    director->setDesignResolutionSize(device.designSize.width, device.designSize.height);
    director->setContentScaleFactor(device.contentScaleFactor);
    engine::FileUtils::getInstance()->setSearchPaths(
        AppDelegate::searchPathsFor(device.folder, CommonConstant::isTestVersion));
    engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("Assets.plist");
    CommonConstant::applyUnitSize(GameUtils::isIpad() ? CommonConstant::UNIT_SIZE_IPAD
                                                      : CommonConstant::UNIT_SIZE_IPHONE);
}

// The first child of `scene` of class T (null for none, or for a scene in transition).
template <class T>
T* layerOf(engine::Scene* scene) {
    if (!scene || dynamic_cast<engine::TransitionScene*>(scene)) return nullptr;
    for (engine::Node* child : scene->getChildren())
        if (T* layer = dynamic_cast<T*>(child)) return layer;
    return nullptr;
}

template <class T>
T* runningLayer() {
    return layerOf<T>(engine::Director::getInstance()->getRunningScene());
}

inline size_t sceneCount() {
    return engine::Director::getInstance()->getSceneCount();
}

// A node's bounding box in world points.
inline engine::Rect worldBox(const engine::Node* node) {
    const engine::Rect box = node->getBoundingBox();
    const engine::Node* parent = node->getParent();
    if (!parent) return box;
    const engine::Vec2 lowerLeft = parent->convertToWorldSpace(box.origin);
    const engine::Vec2 upperRight = parent->convertToWorldSpace(engine::Vec2(box.getMaxX(), box.getMaxY()));
    return engine::Rect(lowerLeft.x, lowerLeft.y, upperRight.x - lowerLeft.x, upperRight.y - lowerLeft.y);
}

inline engine::Vec2 centreOf(const engine::Node* node) {
    const engine::Rect box = worldBox(node);
    return engine::Vec2(box.getMidX(), box.getMidY());
}

inline void touchDown(const engine::Vec2& point, int id = 1) {
    engine::Director::getInstance()->getEventDispatcher()->handleTouchesBegin({id}, {point});
}
inline void touchMove(const engine::Vec2& point, int id = 1) {
    engine::Director::getInstance()->getEventDispatcher()->handleTouchesMove({id}, {point});
}
inline void touchUp(const engine::Vec2& point, int id = 1) {
    engine::Director::getInstance()->getEventDispatcher()->handleTouchesEnd({id}, {point});
}
inline void tapButton(const engine::Node* node) {
    ASSERT_NE(node, nullptr);
    const engine::Vec2 point = centreOf(node);
    touchDown(point);
    touchUp(point);
}

// Frames of 1/60 s for `seconds`, plus one for the action that runs after them.
inline void runSeconds(float seconds) {
    const int frames = int(std::ceil(seconds * 60.0f - 0.001f)) + 1;
    for (int i = 0; i < frames; ++i)
        engine::Director::getInstance()->mainLoop(enginetest::kFrame);
}

// A button's blink (0.4 s) and the action after it.
inline void runBlink() {
    runSeconds(0.4f);
}

}  // namespace screentest
