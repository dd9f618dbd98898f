#include "screens/GraySprite.h"

#include "engine/base/Log.h"

GraySprite* GraySprite::create(float width, float height, uint8_t opacity) {
    auto* sprite = new GraySprite();
    if (sprite->initWithSize(width, height, opacity)) {
        sprite->autorelease();
        return sprite;
    }
    delete sprite;
    return nullptr;
}

bool GraySprite::initWithSize(float width, float height, uint8_t opacity) {
    // The nine-slice sprite stays an empty node when its picture is missing; a curtain that draws
    // nothing would let the screen behind show through, so that is a failure here.
    if (!initWithFile(PICTURE) || !getTexture()) {
        engine::logWarning("GraySprite::create: cannot load \"%s\"", PICTURE);
        return false;
    }
    setAnchorPoint(engine::Vec2::ZERO);
    setContentSize(engine::Size(width, height));
    setOpacity(opacity);
    return true;
}
