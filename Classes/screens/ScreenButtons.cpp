#include "screens/ScreenButtons.h"

#include <algorithm>

#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/event/Event.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListener.h"
#include "engine/scene/Director.h"
#include "frame/CommonConstant.h"
#include "screens/ScreenWidgets.h"

namespace {
// No other action on a button may use this tag, or restarting the blink could stop that action
// instead.
constexpr int kBlinkActionTag = 0x5b1;
constexpr uint8_t kBlinkOpacity = 100;
constexpr float kBlinkHalfSeconds = 0.1f;
constexpr unsigned int kBlinkTimes = 2;
}  // namespace

ScreenButtons::~ScreenButtons() {
    // A blink still running would call back into a list that is gone.
    for (const Button& button : _buttons)
        button.node->stopActionByTag(kBlinkActionTag);
    auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    if (_listener) {
        dispatcher->removeEventListener(_listener);
        _listener->release();
    }
    if (_keyListener) {
        dispatcher->removeEventListener(_keyListener);
        _keyListener->release();
    }
}

void ScreenButtons::add(const Button& button) {
    if (!button.node) return;
    _buttons.push_back(button);
    _retained.pushBack(button.node);
}

void ScreenButtons::attach(engine::Node* layer) {
    _layer = layer;
    _listener = engine::EventListenerTouchOneByOne::create();
    _listener->retain();
    _listener->setSwallowTouches(true);
    _listener->onTouchBegan = [this](engine::Touch* touch, engine::Event*) { return onTouchBegan(touch); };
    _listener->onTouchMoved = [this](engine::Touch* touch, engine::Event*) { onTouchMoved(touch); };
    _listener->onTouchEnded = [this](engine::Touch* touch, engine::Event*) { onTouchEnded(touch); };
    _listener->onTouchCancelled = [this](engine::Touch*, engine::Event*) { onTouchCancelled(); };
    auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    dispatcher->addEventListenerWithSceneGraphPriority(_listener, layer);
    _keyListener = engine::EventListenerKeyboard::create();
    _keyListener->retain();
    _keyListener->onKeyPressed = [this](engine::KeyCode key, engine::Event*) { return onKeyPressed(key); };
    dispatcher->addEventListenerWithSceneGraphPriority(_keyListener, layer);
}

int ScreenButtons::buttonAt(const engine::Vec2& world) const {
    for (size_t i = 0; i < _buttons.size(); ++i) {
        engine::Node* node = _buttons[i].node;
        if (!node->isVisible() || !node->getParent()) continue;
        // The bounding box is in the parent's coordinates, so the world point is converted to the
        // parent's space, not the node's own. That is why a node without a parent is skipped
        // above.
        const engine::Vec2 point = node->getParent()->convertToNodeSpace(world);
        if (node->getBoundingBox().containsPoint(point)) return int(i);
    }
    return -1;
}

void ScreenButtons::release(int index) {
    // Accepting -1 lets onTouchCancelled() call this without checking for a press.
    if (index < 0) return;
    const Button& button = _buttons[size_t(index)];
    const bool textLeft = _style == STYLE::LEVEL_END && !button.isPicture;
    button.node->setColor(textLeft ? CommonConstant::MENU_BUTTON_GRAY : engine::Color3B::WHITE);
}

bool ScreenButtons::onTouchBegan(engine::Touch* touch) {
    // The touch is claimed in any case, so nothing behind the screen hears it.
    if (_busy) return true;
    // A second finger can land while the first still holds a button. The earlier button turns
    // white and the press moves to the new one, or to none when the finger hits no button.
    if (_pressed >= 0) _buttons[size_t(_pressed)].node->setColor(engine::Color3B::WHITE);
    _pressed = buttonAt(touch->getLocation());
    if (_pressed >= 0) {
        const Button& button = _buttons[size_t(_pressed)];
        const bool staysWhite = _style == STYLE::LEVEL_END && !button.isPicture;
        button.node->setColor(staysWhite ? engine::Color3B::WHITE : engine::Color3B::GRAY);
    }
    return true;
}

void ScreenButtons::onTouchMoved(engine::Touch* touch) {
    // Once the finger has left, the press is over: sliding back onto the button does not press it
    // again.
    if (_pressed < 0 || buttonAt(touch->getLocation()) == _pressed) return;
    release(_pressed);
    _pressed = -1;
}

void ScreenButtons::onTouchCancelled() {
    release(_pressed);
    _pressed = -1;
}

void ScreenButtons::onTouchEnded(engine::Touch* touch) {
    const int index = _pressed;
    _pressed = -1;
    if (index < 0) return;
    if (buttonAt(touch->getLocation()) != index) {
        release(index);
        return;
    }
    tap(index);
}

bool ScreenButtons::onKeyPressed(engine::KeyCode key) {
    // The same two rules as a finger: nothing once the screen is being left, nothing while an
    // exclusive blink runs.
    if (!_listener->isEnabled() || _busy) return true;
    for (size_t i = 0; i < _buttons.size(); ++i) {
        const Button& button = _buttons[i];
        if (!button.node->isVisible() || !button.node->getParent()) continue;
        if (std::find(button.keys.begin(), button.keys.end(), key) == button.keys.end()) continue;
        engine::log("ScreenButtons: the %s key presses a button", engine::keyName(key));
        // A finger holding another button lets go of it.
        if (_pressed >= 0 && _pressed != int(i)) release(_pressed);
        _pressed = -1;
        tap(int(i));
        return true;
    }
    return true;
}

void ScreenButtons::tap(int index) {
    const Button& button = _buttons[size_t(index)];
    if (button.playsClick) ScreenWidgets::playClick();
    if (button.leavesScreen) _listener->setEnabled(false);
    if (button.exclusive) _busy = true;
    if (button.onTap) button.onTap();
    engine::Node* node = button.node;
    // A switch tapped again while it blinks starts its blink anew; its action then runs once, with
    // the value of the last tap.
    node->stopActionByTag(kBlinkActionTag);
    auto* blink = engine::Sequence::create(engine::FadeTo::create(kBlinkHalfSeconds, kBlinkOpacity),
                                           engine::FadeTo::create(kBlinkHalfSeconds, 255));
    auto* sequence = engine::Sequence::create(engine::Repeat::create(blink, kBlinkTimes),
                                              engine::CallFunc::create([this, index] {
                                                  const Button& tapped = _buttons[size_t(index)];
                                                  tapped.node->setColor(engine::Color3B::WHITE);
                                                  tapped.node->setOpacity(255);
                                                  if (tapped.exclusive) _busy = false;
                                                  // A copy: the action may end this screen.
                                                  std::function<void()> action = tapped.action;
                                                  if (action) action();
                                              }));
    sequence->setTag(kBlinkActionTag);
    node->runAction(sequence);
}
