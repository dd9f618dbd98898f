#include "screens/GuideHand.h"

#include "engine/action/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/render/Animate.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "frame/GameUtils.h"

engine::Sprite* GuideHand::create() {
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(SHEET);
    engine::Sprite* hand = engine::Sprite::createWithSpriteFrameName("touch_down_0.png");
    if (hand) return hand;
    engine::logWarning("GuideHand: the hand's pictures are missing");
    return engine::Sprite::create();
}

engine::FiniteTimeAction* GuideHand::press() {
    engine::Animation* down = GameUtils::CreateAnimationWithFrame("touch_down_", 4, FRAME_SECONDS);
    return down ? engine::Animate::create(down) : nullptr;
}

engine::FiniteTimeAction* GuideHand::lift() {
    engine::Animation* up = GameUtils::CreateAnimationWithFrame("touch_up_", 2, FRAME_SECONDS);
    return up ? engine::Animate::create(up) : nullptr;
}
