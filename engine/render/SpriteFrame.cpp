/*
 * Holds one picture's place in a texture as pixel values, with a reference that keeps the texture
 * alive. The creators and clone lead to createWithTextureInPixels, which returns an autoreleased
 * frame, or null without a texture. Point values are worked out on each call from the director's
 * current scale factor, so they follow a change of factor.
 */
#include "engine/render/SpriteFrame.h"

#include "engine/base/Log.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"

namespace engine {

namespace {
// A factor of zero or less counts as 1, which keeps the getters from dividing by zero.
float contentScale() {
    float factor = Director::getInstance()->getContentScaleFactor();
    return factor > 0.0f ? factor : 1.0f;
}
}  // namespace

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect) {
    float f = contentScale();
    // At factor 2 a 30x40 rectangle at (10, 20) becomes 60x80 at (20, 40). Passing that size as
    // the original one too, with no offset, marks the frame as untrimmed.
    Rect pixels(rect.origin * f, rect.size * f);
    return createWithTextureInPixels(texture, pixels, false, Vec2::ZERO, pixels.size);
}

SpriteFrame* SpriteFrame::createWithTextureInPixels(Texture2D* texture, const Rect& rectInPixels,
                                                    bool rotated, const Vec2& offsetInPixels,
                                                    const Size& originalSizeInPixels) {
    auto* frame = new SpriteFrame();
    if (!frame->initWithTextureInPixels(texture, rectInPixels, rotated, offsetInPixels,
                                        originalSizeInPixels)) {
        delete frame;
        return nullptr;
    }
    frame->autorelease();
    return frame;
}

SpriteFrame* SpriteFrame::create(const std::string& filename, const Rect& rect) {
    Texture2D* texture = TextureCache::getInstance()->addImage(filename);
    if (!texture) return nullptr;
    return createWithTexture(texture, rect);
}

SpriteFrame::~SpriteFrame() {
    ENGINE_SAFE_RELEASE(_texture);
}

bool SpriteFrame::initWithTextureInPixels(Texture2D* texture, const Rect& rectInPixels, bool rotated,
                                          const Vec2& offsetInPixels, const Size& originalSizeInPixels) {
    if (!texture) {
        log("SpriteFrame: no texture");
        return false;
    }
    // Retained before the release, so a repeated init with the same texture can't destroy it in
    // between.
    ENGINE_SAFE_RETAIN(texture);
    ENGINE_SAFE_RELEASE(_texture);
    _texture = texture;
    _rectInPixels = rectInPixels;
    _rotated = rotated;
    _offsetInPixels = offsetInPixels;
    _originalSizeInPixels = originalSizeInPixels;
    return true;
}

Rect SpriteFrame::getRect() const {
    float f = contentScale();
    return Rect(_rectInPixels.origin / f, _rectInPixels.size / f);
}

Vec2 SpriteFrame::getOffset() const {
    return _offsetInPixels / contentScale();
}

Size SpriteFrame::getOriginalSize() const {
    return _originalSizeInPixels / contentScale();
}

// The copy shares the texture and holds its own reference to it.
SpriteFrame* SpriteFrame::clone() const {
    return createWithTextureInPixels(_texture, _rectInPixels, _rotated, _offsetInPixels,
                                     _originalSizeInPixels);
}

}  // namespace engine
