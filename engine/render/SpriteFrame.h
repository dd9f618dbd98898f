#pragma once
// One picture inside a texture: the rectangle it occupies, whether the atlas stored it turned, and
// how it sits inside its original (untrimmed) box.
//
// Everything is kept in pixels, as the atlas gives it; the point getters divide by the content scale
// factor. The rectangle's origin is the top-left corner of the picture in the texture (y down) and
// its size is the size of the picture upright. A rotated frame occupies size.height × size.width
// pixels in the texture because the atlas stored it turned 90° clockwise. The offset is how far the
// centre of the trimmed picture lies from the centre of the original box, y up.

#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {

class Texture2D;

class SpriteFrame : public Ref {
public:
    // A frame of a whole or part texture, `rect` in points, no trimming and no rotation.
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect);
    // A frame as an atlas describes it, every value in pixels.
    static SpriteFrame* createWithTextureInPixels(Texture2D* texture, const Rect& rectInPixels, bool rotated,
                                                  const Vec2& offsetInPixels,
                                                  const Size& originalSizeInPixels);
    // A frame of a picture file found through the search paths (the texture cache loads it); null
    // when the picture cannot be loaded.
    static SpriteFrame* create(const std::string& filename, const Rect& rect);
    ~SpriteFrame() override;

    bool initWithTextureInPixels(Texture2D* texture, const Rect& rectInPixels, bool rotated,
                                 const Vec2& offsetInPixels, const Size& originalSizeInPixels);

    Texture2D* getTexture() const { return _texture; }
    bool isRotated() const { return _rotated; }
    const Rect& getRectInPixels() const { return _rectInPixels; }
    const Vec2& getOffsetInPixels() const { return _offsetInPixels; }
    const Size& getOriginalSizeInPixels() const { return _originalSizeInPixels; }

    // The same in points at the current content scale factor.
    Rect getRect() const;
    Vec2 getOffset() const;
    Size getOriginalSize() const;

    SpriteFrame* clone() const;

private:
    SpriteFrame() = default;
    Texture2D* _texture = nullptr;  // retained
    Rect _rectInPixels;
    bool _rotated = false;
    Vec2 _offsetInPixels;
    Size _originalSizeInPixels;
};

}  // namespace engine
