#include "engine/render/Sprite.h"

#include <utility>

#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"

namespace engine {

namespace {
// Takes over a newly made sprite and runs init on it. Success hands it to the autorelease pool, so
// a caller who wants to keep it must retain it; failure deletes it and gives null.
template <typename F>
Sprite* makeSprite(Sprite* sprite, F&& init) {
    if (init(sprite)) {
        sprite->autorelease();
        return sprite;
    }
    delete sprite;
    return nullptr;
}

// Whole-texture rectangle in points.
Rect fullRect(const Texture2D* texture) {
    return texture ? Rect(Vec2::ZERO, texture->getContentSize()) : Rect::ZERO;
}
}  // namespace

Sprite::Sprite() {
    _anchorPoint = Vec2(0.5f, 0.5f);
}

Sprite::~Sprite() {
    ENGINE_SAFE_RELEASE(_spriteFrame);
    ENGINE_SAFE_RELEASE(_texture);
}

// The constructor is protected, so each creator calls new itself and passes the sprite on to the
// free function makeSprite.
Sprite* Sprite::create() {
    return makeSprite(new Sprite(), [](Sprite* s) { return s->init(); });
}
Sprite* Sprite::create(const std::string& filename) {
    return makeSprite(new Sprite(), [&](Sprite* s) { return s->initWithFile(filename); });
}
Sprite* Sprite::create(const std::string& filename, const Rect& rect) {
    return makeSprite(new Sprite(), [&](Sprite* s) { return s->initWithFile(filename, rect); });
}
Sprite* Sprite::createWithTexture(Texture2D* texture) {
    return makeSprite(new Sprite(), [&](Sprite* s) { return s->initWithTexture(texture); });
}
Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    return makeSprite(new Sprite(), [&](Sprite* s) { return s->initWithTexture(texture, rect, rotated); });
}
Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    return makeSprite(new Sprite(), [&](Sprite* s) { return s->initWithSpriteFrame(frame); });
}
Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    return makeSprite(new Sprite(), [&](Sprite* s) { return s->initWithSpriteFrameName(name); });
}

Sprite* Sprite::createWithFrameNameOrFile(const std::string& picture) {
    // A frame wins over a file of the same name.
    if (SpriteFrame* frame = SpriteFrameCache::getInstance()->findSpriteFrame(picture))
        return createWithSpriteFrame(frame);
    return create(picture);
}

bool Sprite::init() {
    return initEmpty();
}

bool Sprite::initEmpty() {
    // Qualified: a subclass's init() may call the file or frame init, which may land here.
    return Sprite::initWithTexture(nullptr, Rect::ZERO, false);
}

bool Sprite::initWithFile(const std::string& filename) {
    if (filename.empty()) return initEmpty();
    Texture2D* texture = TextureCache::getInstance()->addImage(filename);
    if (!texture) {
        logWarning("Sprite: picture \"%s\" cannot be shown; the sprite stays empty", filename.c_str());
        return initEmpty();
    }
    return initWithTexture(texture, fullRect(texture), false);
}

bool Sprite::initWithFile(const std::string& filename, const Rect& rect) {
    if (filename.empty()) return initEmpty();
    Texture2D* texture = TextureCache::getInstance()->addImage(filename);
    if (!texture) {
        logWarning("Sprite: picture \"%s\" cannot be shown; the sprite stays empty", filename.c_str());
        return initEmpty();
    }
    return initWithTexture(texture, rect, false);
}

bool Sprite::initWithTexture(Texture2D* texture) {
    return initWithTexture(texture, fullRect(texture), false);
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    if (!Node::init()) return false;
    // A sprite built from a texture and rectangle has no frame; getSpriteFrame describes it on
    // demand instead.
    ENGINE_SAFE_RELEASE_NULL(_spriteFrame);
    // The new texture is retained before the old one is released. If both are the same and this
    // sprite holds the last reference, the other order would destroy it.
    ENGINE_SAFE_RETAIN(texture);
    ENGINE_SAFE_RELEASE(_texture);
    _texture = texture;
    // Flips and offset are reset before setTextureRect because updateQuad, which it calls, reads
    // them.
    _flippedX = _flippedY = false;
    _unflippedOffsetPositionFromCenter = Vec2::ZERO;
    // Without a texture the given rectangle is ignored, so hasContent is false and nothing is
    // drawn.
    setTextureRect(texture ? rect : Rect::ZERO, rotated, texture ? rect.size : Size::ZERO);
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) {
        log("Sprite: no sprite frame; the sprite stays empty");
        return initEmpty();
    }
    if (!initWithTexture(frame->getTexture(), frame->getRect(), frame->isRotated())) return false;
    // Has to follow initWithTexture, which clears the frame and the offset. It also corrects the
    // content size: a 40x30 picture trimmed out of 64x64 has size 40x30 after the init and 64x64
    // after this.
    setSpriteFrame(frame);
    return true;
}

bool Sprite::initWithSpriteFrameName(const std::string& name) {
    if (name.empty()) return initEmpty();
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (!frame) return initEmpty();
    return initWithSpriteFrame(frame);
}

// ---- what is shown --------------------------------------------------------------------------------

void Sprite::setSpriteFrame(const std::string& name) {
    if (name.empty()) return;
    if (SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name))
        setSpriteFrame(frame);
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) return;
    // Retained first because frame may be the very one already held.
    frame->retain();
    ENGINE_SAFE_RELEASE(_spriteFrame);
    _spriteFrame = frame;
    Texture2D* texture = frame->getTexture();
    ENGINE_SAFE_RETAIN(texture);
    ENGINE_SAFE_RELEASE(_texture);
    _texture = texture;
    // Set before setTextureRect, whose updateQuad places the quad with it. The flips are left
    // alone, so a mirrored sprite stays mirrored as its frames change.
    _unflippedOffsetPositionFromCenter = frame->getOffset();
    setTextureRect(frame->getRect(), frame->isRotated(), frame->getOriginalSize());
}

SpriteFrame* Sprite::getSpriteFrame() const {
    if (_spriteFrame) return _spriteFrame;
    if (!_texture) return nullptr;
    // The sprite keeps points and a frame keeps pixels, so everything is multiplied back: at
    // factor 2 a 20x10 rectangle becomes 40x20. The result isn't stored; each call makes another
    // autoreleased frame.
    float f = Director::getInstance()->getContentScaleFactor();
    Rect pixels(_rect.origin * f, _rect.size * f);
    return SpriteFrame::createWithTextureInPixels(_texture, pixels, _rectRotated,
                                                  _unflippedOffsetPositionFromCenter * f, _contentSize * f);
}

bool Sprite::isFrameDisplayed(const SpriteFrame* frame) const {
    if (!frame) return false;
    if (frame == _spriteFrame) return true;
    // Separately made frames count as the same picture when texture and rectangle agree; rotation
    // and offset are not compared.
    return frame->getTexture() == _texture && frame->getRect() == _rect;
}

void Sprite::setTexture(Texture2D* texture) {
    if (texture == _texture) return;
    // The old frame describes the old texture, so it can't stay.
    ENGINE_SAFE_RELEASE_NULL(_spriteFrame);
    ENGINE_SAFE_RETAIN(texture);
    ENGINE_SAFE_RELEASE(_texture);
    _texture = texture;
    // An existing rectangle is kept in points, but its texture coordinates depend on the texture's
    // size and are rebuilt: at factor 1, a width of 50 from x = 0 spans 0 to 0.5 of a 100 pixel
    // texture and 0 to 0.25 of a 200 pixel one.
    if (!hasContent() && texture) {
        setTextureRect(fullRect(texture));
    } else {
        updateQuad();
    }
}

void Sprite::setTexture(const std::string& filename) {
    Texture2D* texture = TextureCache::getInstance()->addImage(filename);
    if (!texture) {
        logWarning("Sprite: picture \"%s\" cannot be shown", filename.c_str());
        return;
    }
    setTexture(texture);
    setTextureRect(fullRect(texture));
}

void Sprite::setTextureRect(const Rect& rect) {
    // The offset belongs to a trimmed frame; left in place it would shift the new picture off
    // centre.
    _unflippedOffsetPositionFromCenter = Vec2::ZERO;
    setTextureRect(rect, false, rect.size);
}

void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    _rect = rect;
    _rectRotated = rotated;
    // Qualified to bypass the override below, so the quad is rebuilt once, after both rectangle
    // and size are in place.
    Node::setContentSize(untrimmedSize);
    updateQuad();
}

// Resizes the box without stretching the picture: the quad keeps the rectangle's size and is
// centred again. A 40 wide picture in a box set to 100 starts at x = 30.
void Sprite::setContentSize(const Size& size) {
    Node::setContentSize(size);
    updateQuad();
}

void Sprite::setFlippedX(bool flipped) {
    if (_flippedX == flipped) return;
    _flippedX = flipped;
    updateQuad();
}

void Sprite::setFlippedY(bool flipped) {
    if (_flippedY == flipped) return;
    _flippedY = flipped;
    updateQuad();
}

void Sprite::updateQuad() {
    // A trimmed picture sits at its offset from the centre of the untrimmed box; flipping mirrors
    // that offset along with the picture.
    Vec2 relative = _unflippedOffsetPositionFromCenter;
    if (_flippedX) relative.x = -relative.x;
    if (_flippedY) relative.y = -relative.y;
    // Converts an offset between centres into the quad's lower-left corner. A 40 wide picture in a
    // 64 wide box with offset 5 starts at 5 + 12 = 17 and leaves 7 on the right; flipped, it
    // starts at -5 + 12 = 7 and leaves 17.
    _offsetPosition = relative + Vec2((_contentSize.width - _rect.size.width) / 2,
                                      (_contentSize.height - _rect.size.height) / 2);
    float x1 = _offsetPosition.x, y1 = _offsetPosition.y;
    float x2 = x1 + _rect.size.width, y2 = y1 + _rect.size.height;
    _quad[0].vertices = Vec2(x1, y1);
    _quad[1].vertices = Vec2(x2, y1);
    _quad[2].vertices = Vec2(x1, y2);
    _quad[3].vertices = Vec2(x2, y2);

    // Without a usable texture these all stay at the origin, which also avoids dividing by a zero
    // size.
    Vec2 bl, br, tl, tr;
    if (_texture && _texture->getPixelsWide() > 0 && _texture->getPixelsHigh() > 0) {
        float f = Director::getInstance()->getContentScaleFactor();
        float tw = static_cast<float>(_texture->getPixelsWide());
        float th = static_cast<float>(_texture->getPixelsHigh());
        float x = _rect.origin.x * f, y = _rect.origin.y * f;
        float w = _rect.size.width * f, h = _rect.size.height * f;
        if (_rectRotated) {
            // Stored turned 90° clockwise: the picture's left edge runs along the region's top edge.
            float left = x / tw, right = (x + h) / tw, top = y / th, bottom = (y + w) / th;
            bl = Vec2(left, top);
            br = Vec2(left, bottom);
            tl = Vec2(right, top);
            tr = Vec2(right, bottom);
        } else {
            // Texture rows count downwards, so the picture's bottom edge has the larger
            // coordinate.
            float left = x / tw, right = (x + w) / tw, top = y / th, bottom = (y + h) / th;
            bl = Vec2(left, bottom);
            br = Vec2(right, bottom);
            tl = Vec2(left, top);
            tr = Vec2(right, top);
        }
        // Only the texture coordinates are swapped, since the positions were mirrored above. The
        // names refer to upright corners, so this holds for rotated frames too.
        if (_flippedX) {
            std::swap(bl, br);
            std::swap(tl, tr);
        }
        if (_flippedY) {
            std::swap(bl, tl);
            std::swap(br, tr);
        }
    }
    _quad[0].texCoords = bl;
    _quad[1].texCoords = br;
    _quad[2].texCoords = tl;
    _quad[3].texCoords = tr;
}

void Sprite::draw(Renderer* renderer, const AffineTransform& transform, uint32_t) {
    if (!renderer || !hasContent()) return;
    Color4B color(_displayedColor, _displayedOpacity);
    V2F_C4B_T2F corner[4];
    for (int i = 0; i < 4; ++i) {
        corner[i].vertices = transform.apply(_quad[i].vertices);
        corner[i].colors = color;
        corner[i].texCoords = _quad[i].texCoords;
    }
    // The corners are stored bottom-left, bottom-right, top-left, top-right, so the two triangles
    // share the diagonal from 0 to 3.
    V2F_C4B_T2F triangles[6] = {corner[0], corner[1], corner[3], corner[0], corner[3], corner[2]};
    renderer->addTriangles(triangles, 6, _texture, _blendFunc, _globalZOrder);
}

}  // namespace engine
