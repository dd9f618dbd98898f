#pragma once
// A picture that stretches to any content size by nine slices: the corners keep their size, the
// edges stretch along one axis and the centre along both. Boxes, curtains and overlays use it.
//
// The cap insets are the centre slice, in points of the picture with the origin at its top-left
// corner; without them the centre third is used, so a 1-pixel picture stretches into one clean
// rectangle. When the content is smaller than the two corners together, the corners shrink to fit.
// Opacity cascades to children, the default anchor is the centre, and a missing picture logs and
// leaves an empty node (as Sprite does). Rotated atlas frames draw upright; a trimmed frame is
// sliced as its trimmed picture.

#include <string>
#include <vector>

#include "engine/render/Types.h"
#include "engine/scene/Node.h"

namespace engine {

class SpriteFrame;
class Texture2D;

class NineSliceSprite : public Node {
public:
    static NineSliceSprite* create();
    static NineSliceSprite* create(const std::string& filename, const Rect& capInsets = Rect::ZERO);
    static NineSliceSprite* createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets = Rect::ZERO);
    static NineSliceSprite* createWithSpriteFrameName(const std::string& name,
                                                      const Rect& capInsets = Rect::ZERO);
    ~NineSliceSprite() override;

    bool init() override;
    virtual bool initWithFile(const std::string& filename, const Rect& capInsets = Rect::ZERO);
    virtual bool initWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets = Rect::ZERO);
    virtual bool initWithSpriteFrameName(const std::string& name, const Rect& capInsets = Rect::ZERO);

    void setCapInsets(const Rect& capInsets);
    // As given; Rect::ZERO means the centre third.
    const Rect& getCapInsets() const { return _capInsets; }
    // The picture's own size in points.
    Size getOriginalSize() const { return _rect.size; }
    Texture2D* getTexture() const { return _texture; }

    void setBlendFunc(const BlendFunc& blend) { _blendFunc = blend; }
    const BlendFunc& getBlendFunc() const { return _blendFunc; }

    void setContentSize(const Size& size) override;
    // The slices as triangles in node space (colours unused).
    const std::vector<V2F_C4B_T2F>& getLocalTriangles() const { return _triangles; }
    void draw(Renderer* renderer, const AffineTransform& transform, uint32_t flags) override;

protected:
    NineSliceSprite();
    bool initEmpty();
    bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Rect& capInsets);
    void rebuild();

    Texture2D* _texture = nullptr;  // retained
    Rect _rect;                     // points, in the texture, the picture upright
    bool _rotated = false;
    Rect _capInsets;
    BlendFunc _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    std::vector<V2F_C4B_T2F> _triangles;
};

}  // namespace engine
