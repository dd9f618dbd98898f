/*
 * Builds a text strip just above the visible area and moves the whole layer down and up again with
 * one action sequence, which ends by removing the layer, so the caller only has to add it.
 */
#include "screens/PushMessageLayer.h"

#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/render/Label.h"
#include "engine/scene/Director.h"
#include "frame/GameUtils.h"
#include "frame/GlobalConstant.h"
#include "screens/GraySprite.h"
#include "services/PushInfo.h"

namespace {
constexpr uint8_t kStripOpacity = 200;
constexpr float kTextMargin = 10.0f;
}  // namespace

PushMessageLayer* PushMessageLayer::create(const PushInfo& pushInfo) {
    auto* layer = new PushMessageLayer();
    if (layer->initWithPushInfo(pushInfo)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool PushMessageLayer::initWithPushInfo(const PushInfo& pushInfo) {
    if (!Layer::init()) return false;
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    const float w = visible.width;
    const float h = visible.height;

    // Half a screen wider on either side, so no edge of the strip ever shows.
    if (GraySprite* strip = GraySprite::create(2.0f * w, STRIP_HEIGHT, kStripOpacity)) {
        // With a screen 320 wide the strip runs from x -160 to 480, its lower edge on the top of
        // the screen.
        strip->setPosition(-0.5f * w, h);
        addChild(strip);
    }
    _bodyLabel = engine::Label::createWithSystemFont(
        pushInfo.getBody(), "Arial", 14.0f, engine::Size(w - kTextMargin, STRIP_HEIGHT),
        engine::TextHAlignment::CENTER, engine::TextVAlignment::CENTER);
    _bodyLabel->setPosition(0.5f * w, h + 0.5f * STRIP_HEIGHT);
    addChild(_bodyLabel);

    // The banner height is read once, so the strip goes back up exactly as far as it came down.
    const float drop = STRIP_HEIGHT + GlobalConstant::bannerHeight;
    // The layer itself moves, so strip and text stay together. Removal must come last, as it ends
    // the sequence's target; the closing null marks the end of the argument list.
    runAction(GameUtils::gSequenceAction(engine::MoveBy::create(SLIDE_SECONDS, engine::Vec2(0.0f, -drop)),
                                         engine::DelayTime::create(SHOW_SECONDS),
                                         engine::MoveBy::create(SLIDE_SECONDS, engine::Vec2(0.0f, drop)),
                                         engine::RemoveSelf::create(), nullptr));
    GameUtils::playSoundEffect(SOUND_EFFECT::SFX_PUSH_2);
    return true;
}
