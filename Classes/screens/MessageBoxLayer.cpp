/*
 * Builds a modal question box in one pass and then waits for a single touch release. The factory
 * runs the initialiser, which keeps the two actions, lays out the box and its labels, starts the
 * entrance and registers the touch listener last. From then on control comes only through that
 * listener: a release is matched against the buttons, the chosen action is handed to the parent
 * and the layer removes itself. Everything but the curtain is a child of the box, so it moves with
 * it and is measured in the box's own coordinates.
 */
#include "screens/MessageBoxLayer.h"

#include "engine/action/ActionEase.h"
#include "engine/action/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/event/Event.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListener.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "frame/GameUtils.h"
#include "screens/GraySprite.h"

namespace {
constexpr uint8_t kCurtainOpacity = 150;
constexpr float kElasticPeriod = 0.3f;
constexpr const char* kFont = "Arial";
}  // namespace

MessageBoxLayer* MessageBoxLayer::create(const std::string& title, const std::string& text,
                                         engine::Node* target, engine::FiniteTimeAction* okAction,
                                         const std::string& okTitle, engine::FiniteTimeAction* cancelAction,
                                         const std::string& cancelTitle) {
    // The new layer belongs to the autorelease pool on return, so a caller that wants to keep it
    // must add it to a parent or retain it. When building fails it is deleted here instead.
    auto* layer = new MessageBoxLayer();
    if (layer->initWithMessage(title, text, target, okAction, okTitle, cancelAction, cancelTitle)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

MessageBoxLayer::~MessageBoxLayer() {
    // Balances the retains made while building. If the base layer failed to initialise, both
    // pointers are still null and nothing is released.
    ENGINE_SAFE_RELEASE(_okAction);
    ENGINE_SAFE_RELEASE(_cancelAction);
}

bool MessageBoxLayer::initWithMessage(const std::string& title, const std::string& text, engine::Node* target,
                                      engine::FiniteTimeAction* okAction, const std::string& okTitle,
                                      engine::FiniteTimeAction* cancelAction,
                                      const std::string& cancelTitle) {
    if (!Layer::init()) return false;
    _target = target;
    _okAction = okAction;
    _cancelAction = cancelAction;
    // The box may wait for an answer much longer than an autoreleased action lives, so it holds
    // its own reference to each.
    if (_okAction) _okAction->retain();
    if (_cancelAction) _cancelAction->retain();

    auto* director = engine::Director::getInstance();
    const engine::Size visible = director->getVisibleSize();
    const engine::Vec2 origin = director->getVisibleOrigin();
    if (GraySprite* curtain = GraySprite::create(visible.width, visible.height, kCurtainOpacity)) {
        curtain->setPosition(origin);
        addChild(curtain, -1);
    }

    _box = engine::Sprite::createWithFrameNameOrFile(PICTURE_BOX);
    addChild(_box);
    const engine::Size box = _box->getBoundingBox().size;

    _titleLabel = engine::Label::createWithSystemFont(title, kFont, 16.0f);
    _titleLabel->setPosition(0.5f * box.width, 0.87f * box.height);
    _box->addChild(_titleLabel);

    _textLabel = engine::Label::createWithSystemFont(
        text, kFont, 14.0f, engine::Size(0.8f * box.width, 0.8f * box.height), engine::TextHAlignment::CENTER,
        engine::TextVAlignment::CENTER);
    // Centring inside a tall area keeps a short text between the title and the buttons: in a box
    // 200 high the area is 160 high around y 110.
    _textLabel->setPosition(0.5f * box.width, 0.55f * box.height);
    _box->addChild(_textLabel);

    const float buttonY = 0.17f * box.height;
    _okButton = createButton(PICTURE_OK, okTitle.empty() ? "OK" : okTitle, 16.0f);
    // The action, not the title, decides whether there is a second button. In a box 400 wide the
    // pair stands at x 300 (OK) and 100 (cancel); OK alone stands at 200.
    if (_cancelAction) {
        _cancelButton = createButton(PICTURE_CANCEL, cancelTitle.empty() ? "NO" : cancelTitle, 12.0f);
        _okButton->setPosition(0.75f * box.width, buttonY);
        _cancelButton->setPosition(0.25f * box.width, buttonY);
    } else {
        _okButton->setPosition(0.5f * box.width, buttonY);
    }

    // Slides in from beyond the left edge and settles at the centre with a spring.
    const engine::Vec2 centre(origin.x + 0.5f * visible.width, origin.y + 0.5f * visible.height);
    // The start depends on the box's own width, so a wider picture also begins off screen: a box
    // 300 wide starts at x -300.
    _box->setPosition(-box.width, centre.y);
    _box->runAction(
        engine::EaseElasticOut::create(engine::MoveTo::create(ENTRANCE_SECONDS, centre), kElasticPeriod));
    GameUtils::playSoundEffect(SOUND_EFFECT::SFX_POPUP_OPEN);

    _touchListener = engine::EventListenerTouchOneByOne::create();
    _touchListener->setSwallowTouches(true);
    // Claiming each touch is what makes the listener swallow it and later receive its release.
    _touchListener->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    _touchListener->onTouchEnded = [this](engine::Touch* touch, engine::Event*) { onTouchEnded(touch); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(_touchListener, this);
    return true;
}

engine::Sprite* MessageBoxLayer::createButton(const char* picture, const std::string& title, float fontSize) {
    engine::Sprite* button = engine::Sprite::createWithFrameNameOrFile(picture);
    engine::Label* label = engine::Label::createWithSystemFont(title, kFont, fontSize);
    label->setTextColor(engine::Color4B::BLACK);
    const engine::Size size = button->getContentSize();
    label->setPosition(0.5f * size.width, 0.5f * size.height);
    button->addChild(label);
    _box->addChild(button);
    return button;
}

void MessageBoxLayer::onTouchEnded(engine::Touch* touch) {
    // The point is converted with the box's current position, so the buttons answer correctly even
    // while the box is still sliding in. Only the release point counts, not where the finger went
    // down.
    const engine::Vec2 point = _box->convertTouchToNodeSpace(touch);
    engine::FiniteTimeAction* action = nullptr;
    if (_okButton->getBoundingBox().containsPoint(point)) {
        action = _okAction;
    } else if (_cancelButton && _cancelButton->getBoundingBox().containsPoint(point)) {
        action = _cancelAction;
    } else {
        return;  // outside the buttons nothing happens
    }
    GameUtils::playSoundEffect(SOUND_EFFECT::SFX_POPUP_CLOSE);
    // A button without an action just closes the box.
    if (action && getParent()) getParent()->runAction(action);
    // Last: the parent may hold the only reference to this box.
    removeFromParentAndCleanup(true);
}
