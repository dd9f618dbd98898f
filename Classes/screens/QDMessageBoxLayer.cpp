#include "screens/QDMessageBoxLayer.h"

#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/event/Event.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListener.h"
#include "engine/render/Label.h"
#include "engine/render/NineSliceSprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "frame/CommonConstant.h"
#include "frame/GameUtils.h"
#include "screens/GraySprite.h"
#include "services/SoundService.h"

namespace {

constexpr float kTallBoxFactor = 1.3f;
constexpr float kMessageWidthFactor = 0.85f;
constexpr float kRatingCancelScale = 0.8f;
constexpr uint8_t kBlinkOpacity = 100;
constexpr float kBlinkHalfSeconds = 0.1f;
constexpr unsigned int kBlinkTimes = 2;
// Size of the system-font stand-in for a missing bitmap font.
constexpr float kFallbackFontSize = 24.0f;

bool isTablet() {
    return GameUtils::isIpad();
}
bool isSmallPhone() {
    return GameUtils::isSDIphone();
}

// Half the distance between the two buttons: wider on tablets and for the longer rating titles.
float buttonOffset(bool ratingMode) {
    if (isTablet()) return ratingMode ? 140.0f : 100.0f;
    return ratingMode ? 95.2f : 68.0f;
}

// A bitmap-font label, or a system-font one (logged) when the font cannot be read, so that a dialog
// with a broken font still shows its buttons and can be answered.
engine::Label* createLabel(const char* font, const std::string& text, engine::TextHAlignment alignment,
                           float maxLineWidth) {
    if (engine::Label* label = engine::Label::createWithBMFont(font, text, alignment, maxLineWidth))
        return label;
    engine::logWarning(
        "QDMessageBoxLayer: the font \"%s\" cannot be read; \"%s\" is shown in the system font", font,
        text.c_str());
    engine::Label* label = engine::Label::createWithSystemFont(text, "Arial", kFallbackFontSize);
    label->setMaxLineWidth(maxLineWidth);
    label->setHorizontalAlignment(alignment);
    return label;
}

}  // namespace

QDMessageBoxLayer* QDMessageBoxLayer::create(const std::string& message, engine::Node* target,
                                             engine::FiniteTimeAction* okAction,
                                             engine::FiniteTimeAction* cancelAction, bool ratingMode,
                                             const std::string& okTitle, const std::string& cancelTitle,
                                             bool tallBox) {
    auto* layer = new QDMessageBoxLayer();
    if (layer->initWithMessage(message, target, okAction, cancelAction, ratingMode, okTitle, cancelTitle,
                               tallBox)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

QDMessageBoxLayer::~QDMessageBoxLayer() {
    if (_targetRetained) _target->release();
    ENGINE_SAFE_RELEASE(_okAction);
    ENGINE_SAFE_RELEASE(_cancelAction);
}

bool QDMessageBoxLayer::initWithMessage(const std::string& message, engine::Node* target,
                                        engine::FiniteTimeAction* okAction,
                                        engine::FiniteTimeAction* cancelAction, bool ratingMode,
                                        const std::string& okTitle, const std::string& cancelTitle,
                                        bool tallBox) {
    if (!Layer::init()) return false;
    // The whole text is kept: a fixed buffer would cut a long question in the middle of a character.
    _message = message;
    _target = target;
    _okAction = okAction;
    _cancelAction = cancelAction;
    if (_okAction) _okAction->retain();
    if (_cancelAction) _cancelAction->retain();
    _isRatingMode = ratingMode;

    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    if (GraySprite* curtain = GraySprite::create(visible.width, visible.height, isSmallPhone() ? 100 : 150))
        addChild(curtain);

    // The box is a frame of the shared atlas; its own file serves when the atlas lacks it.
    if (engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(FRAME_BOX))
        _box = engine::NineSliceSprite::createWithSpriteFrameName(FRAME_BOX);
    else
        _box = engine::NineSliceSprite::create(FRAME_BOX);
    if (tallBox) {
        const engine::Size size = _box->getContentSize();
        _box->setContentSize(engine::Size(size.width, kTallBoxFactor * size.height));
    }
    _box->setPosition(0.5f * visible.width, 0.5f * visible.height);
    addChild(_box);
    const engine::Size box = _box->getBoundingBox().size;

    _messageLabel =
        createLabel(FONT_MESSAGE, _message, engine::TextHAlignment::CENTER, kMessageWidthFactor * box.width);
    _messageLabel->setPosition(0.5f * box.width, 0.7f * box.height);
    _box->addChild(_messageLabel);

    std::string okText = "OK";
    if (ratingMode)
        okText = "Rate it!";
    else if (_cancelAction)
        okText = okTitle;
    _okLabel = createButtonLabel(okText);

    if (!_cancelAction) {
        _okLabel->setPosition(0.5f * box.width, 0.3f * box.height);
    } else {
        _cancelLabel = createButtonLabel(ratingMode ? "No Thanks" : cancelTitle);
        if (tallBox) {
            const float height = _box->getContentSize().height;
            _okLabel->setPosition(0.5f * box.width, 0.4f * height);
            _cancelLabel->setPosition(0.5f * box.width, 0.15f * height);
        } else {
            const float d = buttonOffset(ratingMode);
            _okLabel->setPosition(0.5f * box.width + d, 0.3f * box.height);
            _cancelLabel->setPosition(0.5f * box.width - d, 0.3f * box.height);
        }
        if (ratingMode) _cancelLabel->setScale(kRatingCancelScale);
    }

    _touchListener = engine::EventListenerTouchOneByOne::create();
    _touchListener->setSwallowTouches(true);
    _touchListener->onTouchBegan = [this](engine::Touch* touch, engine::Event*) {
        return onTouchBegan(touch);
    };
    _touchListener->onTouchMoved = [this](engine::Touch* touch, engine::Event*) { onTouchMoved(touch); };
    _touchListener->onTouchEnded = [this](engine::Touch* touch, engine::Event*) { onTouchEnded(touch); };
    _touchListener->onTouchCancelled = [this](engine::Touch*, engine::Event*) { onTouchCancelled(); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(_touchListener, this);
    _keyListener = engine::EventListenerKeyboard::create();
    _keyListener->onKeyPressed = [this](engine::KeyCode key, engine::Event*) { return onKeyPressed(key); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(_keyListener, this);
    return true;
}

engine::Label* QDMessageBoxLayer::createButtonLabel(const std::string& text) {
    engine::Label* label = createLabel(FONT_BUTTON, text, engine::TextHAlignment::CENTER, 0.0f);
    _box->addChild(label);
    _touchableLabels.pushBack(label);
    return label;
}

void QDMessageBoxLayer::onEnter() {
    Layer::onEnter();
    // The target must outlive an answer given while the dialog is up; keeping it only while on screen
    // leaves no reference cycle when the target is the dialog's own parent.
    if (_target && !_targetRetained) {
        _target->retain();
        _targetRetained = true;
    }
}

void QDMessageBoxLayer::onExit() {
    Layer::onExit();
    if (_targetRetained) {
        _targetRetained = false;
        _target->release();
    }
}

engine::Label* QDMessageBoxLayer::labelAt(engine::Touch* touch) const {
    const engine::Vec2 point = _box->convertTouchToNodeSpace(touch);
    for (engine::Label* label : _touchableLabels)
        if (label->getBoundingBox().containsPoint(point)) return label;
    return nullptr;
}

bool QDMessageBoxLayer::onTouchBegan(engine::Touch* touch) {
    // Once an answer is under way a second tap would run a second action; it is swallowed instead.
    if (_isExecutingCommand) return true;
    if (_pressedLabel) _pressedLabel->setColor(engine::Color3B::WHITE);
    _pressedLabel = labelAt(touch);
    if (_pressedLabel) _pressedLabel->setColor(engine::Color3B::GRAY);
    return true;
}

void QDMessageBoxLayer::onTouchMoved(engine::Touch* touch) {
    if (!_pressedLabel || labelAt(touch) == _pressedLabel) return;
    _pressedLabel->setColor(engine::Color3B::WHITE);
    _pressedLabel = nullptr;
}

void QDMessageBoxLayer::onTouchEnded(engine::Touch* touch) {
    if (!_pressedLabel) return;
    engine::Label* label = _pressedLabel;
    _pressedLabel = nullptr;
    if (labelAt(touch) != label) {
        label->setColor(engine::Color3B::WHITE);
        return;
    }
    tapLabel(label);
}

bool QDMessageBoxLayer::onKeyPressed(engine::KeyCode key) {
    // Taken in any case: no key reaches the screen behind a question.
    if (_isExecutingCommand) return true;
    engine::Label* label = nullptr;
    if (key == engine::KeyCode::ENTER)
        label = _okLabel;
    else if (key == engine::KeyCode::ESCAPE)
        label = _cancelLabel ? _cancelLabel : _okLabel;
    if (!label) return true;
    engine::log("QDMessageBoxLayer: the %s key answers \"%s\"", engine::keyName(key),
                label->getString().c_str());
    // A finger on a button lets go of it.
    if (_pressedLabel) _pressedLabel->setColor(engine::Color3B::WHITE);
    _pressedLabel = nullptr;
    tapLabel(label);
    return true;
}

void QDMessageBoxLayer::tapLabel(engine::Label* label) {
    _isExecutingCommand = true;
    // The engine may have been paused by the scene that asked; the blink needs it running.
    auto* director = engine::Director::getInstance();
    if (director->isPaused()) director->resume();
    SoundService::playGameEffect(SOUND_CLICK);
    auto* blink = engine::Sequence::create(engine::FadeTo::create(kBlinkHalfSeconds, kBlinkOpacity),
                                           engine::FadeTo::create(kBlinkHalfSeconds, 255));
    label->runAction(engine::Sequence::create(engine::Repeat::create(blink, kBlinkTimes),
                                              engine::CallFuncN::create([this](engine::Node* node) {
                                                  runButtonAction(static_cast<engine::Label*>(node));
                                              })));
}

void QDMessageBoxLayer::onTouchCancelled() {
    if (_pressedLabel) _pressedLabel->setColor(engine::Color3B::WHITE);
    _pressedLabel = nullptr;
}

void QDMessageBoxLayer::runButtonAction(engine::Label* label) {
    label->setColor(engine::Color3B::WHITE);
    label->setOpacity(255);
    engine::FiniteTimeAction* action = nullptr;
    if (label == _okLabel)
        action = _okAction;
    else if (label == _cancelLabel)
        action = _cancelAction;
    // Run by the target, the action takes effect on its next action tick, after this dialog is gone.
    if (action && _target) _target->runAction(action);
    removeFromParentAndCleanup(true);
}

void QDMessageBoxLayer::closeMessageBox() {
    auto* director = engine::Director::getInstance();
    if (director->isPaused()) director->resume();
    removeFromParentAndCleanup(true);
}
