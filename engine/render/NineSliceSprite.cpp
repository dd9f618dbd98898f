#include "engine/render/NineSliceSprite.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"

namespace engine {

namespace {
template <typename F>
NineSliceSprite* make(NineSliceSprite* sprite, F&& init) {
    if (init(sprite)) {
        sprite->autorelease();
        return sprite;
    }
    delete sprite;
    return nullptr;
}

// Splits `total` destination points into three spans whose outer two want `first` and `last`.
void spans(float total, float first, float last, float out[4]) {
    // Both outer spans shrink by the same factor when they do not fit: 20 and 20 in a total of 30
    // become 15 and 15, and the middle span is empty. Testing outer against zero avoids a division
    // by zero.
    float outer = first + last;
    if (outer > total && outer > 0) {
        float k = total / outer;
        first *= k;
        last *= k;
    }
    out[0] = 0;
    out[1] = first;
    out[2] = total - last;
    out[3] = total;
}
}  // namespace

NineSliceSprite::NineSliceSprite() {
    _anchorPoint = Vec2(0.5f, 0.5f);
    _cascadeOpacityEnabled = true;
}

NineSliceSprite::~NineSliceSprite() {
    ENGINE_SAFE_RELEASE(_texture);
}

NineSliceSprite* NineSliceSprite::create() {
    return make(new NineSliceSprite(), [](NineSliceSprite* s) { return s->init(); });
}
NineSliceSprite* NineSliceSprite::create(const std::string& filename, const Rect& capInsets) {
    return make(new NineSliceSprite(),
                [&](NineSliceSprite* s) { return s->initWithFile(filename, capInsets); });
}
NineSliceSprite* NineSliceSprite::createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
    return make(new NineSliceSprite(),
                [&](NineSliceSprite* s) { return s->initWithSpriteFrame(frame, capInsets); });
}
NineSliceSprite* NineSliceSprite::createWithSpriteFrameName(const std::string& name, const Rect& capInsets) {
    return make(new NineSliceSprite(),
                [&](NineSliceSprite* s) { return s->initWithSpriteFrameName(name, capInsets); });
}

bool NineSliceSprite::init() {
    return initEmpty();
}

bool NineSliceSprite::initEmpty() {
    return NineSliceSprite::initWithTexture(nullptr, Rect::ZERO, false, Rect::ZERO);
}

bool NineSliceSprite::initWithFile(const std::string& filename, const Rect& capInsets) {
    if (filename.empty()) return initEmpty();
    Texture2D* texture = TextureCache::getInstance()->addImage(filename);
    if (!texture) {
        logWarning("NineSliceSprite: picture \"%s\" cannot be shown; the node stays empty", filename.c_str());
        return initEmpty();
    }
    return initWithTexture(texture, Rect(Vec2::ZERO, texture->getContentSize()), false, capInsets);
}

bool NineSliceSprite::initWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
    if (!frame) {
        log("NineSliceSprite: no sprite frame; the node stays empty");
        return initEmpty();
    }
    return initWithTexture(frame->getTexture(), frame->getRect(), frame->isRotated(), capInsets);
}

bool NineSliceSprite::initWithSpriteFrameName(const std::string& name, const Rect& capInsets) {
    if (name.empty()) return initEmpty();
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (!frame) return initEmpty();
    return initWithSpriteFrame(frame, capInsets);
}

bool NineSliceSprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated,
                                      const Rect& capInsets) {
    if (!Node::init()) return false;
    // Retaining before releasing matters when the same texture is set again; the other order could
    // destroy it in between.
    ENGINE_SAFE_RETAIN(texture);
    ENGINE_SAFE_RELEASE(_texture);
    _texture = texture;
    _rect = texture ? rect : Rect::ZERO;
    _rotated = rotated;
    _capInsets = capInsets;
    // The base version is called because the override would also rebuild, and the call below does
    // that once.
    Node::setContentSize(_rect.size);
    rebuild();
    return true;
}

void NineSliceSprite::setCapInsets(const Rect& capInsets) {
    _capInsets = capInsets;
    rebuild();
}

void NineSliceSprite::setContentSize(const Size& size) {
    Node::setContentSize(size);
    rebuild();
}

void NineSliceSprite::rebuild() {
    _triangles.clear();
    if (!_texture || _rect.size.width <= 0 || _rect.size.height <= 0) return;
    float w = _rect.size.width, h = _rect.size.height;
    Rect cap = _capInsets;
    // If either side is missing, both axes fall back to thirds: a 30 by 60 picture gets a centre
    // of 10 by 20 starting at (10, 20).
    if (cap.size.width <= 0 || cap.size.height <= 0) cap = Rect(w / 3, h / 3, w / 3, h / 3);
    // Clamp the centre slice into the picture, whatever was asked.
    float cx = std::clamp(cap.origin.x, 0.0f, w), cy = std::clamp(cap.origin.y, 0.0f, h);
    // The size is limited to what remains after the origin: in a picture 30 wide, a slice at 20
    // asking for 20 gets 10, which leaves no right column.
    float cw = std::clamp(cap.size.width, 0.0f, w - cx), ch = std::clamp(cap.size.height, 0.0f, h - cy);

    // Source spans in picture points: u from the left, v from the top.
    float u[4] = {0, cx, cx + cw, w};
    float v[4] = {0, cy, cy + ch, h};
    // Destination spans in node space: x from the left, y from the bottom.
    float x[4], y[4];
    spans(_contentSize.width, cx, w - cx - cw, x);
    // The outer spans swap places compared with x because y runs from the bottom, so the picture's
    // lower edge comes first.
    spans(_contentSize.height, h - cy - ch, cy, y);

    float f = Director::getInstance()->getContentScaleFactor();
    float tw = static_cast<float>(_texture->getPixelsWide()),
          th = static_cast<float>(_texture->getPixelsHigh());
    auto texCoord = [&](float pu, float pv) {
        // The stored region is h wide and w high. With h = 20 the picture's top-left corner (0, 0)
        // is found at (20, 0), the region's top right. The factor f turns points into pixels
        // before the division by the texture size.
        if (_rotated) {
            // Stored turned 90° clockwise: picture (u, v) lies at region (h - v, u).
            return Vec2((_rect.origin.x + h - pv) * f / tw, (_rect.origin.y + pu) * f / th);
        }
        return Vec2((_rect.origin.x + pu) * f / tw, (_rect.origin.y + pv) * f / th);
    };

    for (int row = 0; row < 3; ++row) {  // from the bottom
        int srcRow = 2 - row;            // picture rows run from the top
        // Empty spans give no triangles; this drops the middle after shrinking, and everything
        // when the content size is zero.
        if (y[row + 1] - y[row] <= 0) continue;
        for (int col = 0; col < 3; ++col) {
            if (x[col + 1] - x[col] <= 0) continue;
            V2F_C4B_T2F bl{{x[col], y[row]}, {}, texCoord(u[col], v[srcRow + 1])};
            V2F_C4B_T2F br{{x[col + 1], y[row]}, {}, texCoord(u[col + 1], v[srcRow + 1])};
            V2F_C4B_T2F tl{{x[col], y[row + 1]}, {}, texCoord(u[col], v[srcRow])};
            V2F_C4B_T2F tr{{x[col + 1], y[row + 1]}, {}, texCoord(u[col + 1], v[srcRow])};
            _triangles.insert(_triangles.end(), {bl, br, tr, bl, tr, tl});
        }
    }
}

void NineSliceSprite::draw(Renderer* renderer, const AffineTransform& transform, uint32_t) {
    // Triangles exist only while there is a texture, since rebuild clears them otherwise, so
    // _texture needs no test of its own.
    if (!renderer || _triangles.empty()) return;
    Color4B color(_displayedColor, _displayedOpacity);
    // Works on a copy because the cached triangles must stay in node space for the next draw.
    std::vector<V2F_C4B_T2F> world(_triangles);
    for (auto& vertex : world) {
        vertex.vertices = transform.apply(vertex.vertices);
        vertex.colors = color;
    }
    renderer->addTriangles(world.data(), world.size(), _texture, _blendFunc, _globalZOrder);
}

}  // namespace engine
