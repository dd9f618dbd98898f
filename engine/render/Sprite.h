#pragma once
// A node that shows a picture: a whole texture, part of one, or a frame of an atlas.
//
// Its content size is the picture's original size in points, so a trimmed or rotated atlas frame
// lays out exactly like the untrimmed file would: the trimmed quad sits at its offset inside that box
// and a rotated frame draws upright. Flipping mirrors the picture inside the box and leaves the
// bounding box alone. The default anchor is the centre.
//
// A missing picture never stops the game: creating a sprite from a frame name or a file that cannot
// be found logs a line and gives a valid empty sprite (size 0, draws nothing), as an empty name does
// silently. The creators never return null, and initWithFile / initWithSpriteFrameName succeed, so
// a subclass built on a missing picture still exists and shows as a gap.

#include <string>

#include "engine/render/Types.h"
#include "engine/scene/Node.h"

namespace engine {

class SpriteFrame;
class Texture2D;

class Sprite : public Node {
public:
    static Sprite* create();
    static Sprite* create(const std::string& filename);
    // Part of a picture file; `rect` in points, origin at the picture's top-left corner.
    static Sprite* create(const std::string& filename, const Rect& rect);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    static Sprite* createWithSpriteFrameName(const std::string& name);
    // A "picture" that may be a frame or a file: the frame cache first, then a file of that name.
    static Sprite* createWithFrameNameOrFile(const std::string& picture);
    ~Sprite() override;

    bool init() override;
    virtual bool initWithFile(const std::string& filename);
    virtual bool initWithFile(const std::string& filename, const Rect& rect);
    virtual bool initWithTexture(Texture2D* texture);
    virtual bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
    virtual bool initWithSpriteFrame(SpriteFrame* frame);
    virtual bool initWithSpriteFrameName(const std::string& name);

    // ---- what is shown ---------------------------------------------------------------------------
    // By name from the frame cache; a missing name logs and keeps the current picture.
    void setSpriteFrame(const std::string& name);
    void setSpriteFrame(SpriteFrame* frame);
    // The frame shown (a new one describing the texture and rect when none was set).
    SpriteFrame* getSpriteFrame() const;
    bool isFrameDisplayed(const SpriteFrame* frame) const;

    // Keeps the texture rect (the whole texture when the sprite had none).
    void setTexture(Texture2D* texture);
    // Shows the whole of a picture file (nothing, with a log line, when it cannot be loaded).
    void setTexture(const std::string& filename);
    Texture2D* getTexture() const { return _texture; }

    // The part of the texture shown, in points; the content size becomes the rect's size.
    void setTextureRect(const Rect& rect);
    // `untrimmedSize` is the content size; the quad sits inside it at the frame offset.
    void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    const Rect& getTextureRect() const { return _rect; }
    bool isTextureRectRotated() const { return _rectRotated; }
    // Where the quad's lower-left corner lies in the content box, in points.
    const Vec2& getOffsetPosition() const { return _offsetPosition; }

    void setFlippedX(bool flipped);
    bool isFlippedX() const { return _flippedX; }
    void setFlippedY(bool flipped);
    bool isFlippedY() const { return _flippedY; }

    void setBlendFunc(const BlendFunc& blend) { _blendFunc = blend; }
    const BlendFunc& getBlendFunc() const { return _blendFunc; }

    // The quad in node space with its texture coordinates (colours unused), corners in the order
    // bottom-left, bottom-right, top-left, top-right.
    const V2F_C4B_T2F* getQuad() const { return _quad; }
    // True when there is something to draw.
    bool hasContent() const { return _rect.size.width > 0 && _rect.size.height > 0; }

    void setContentSize(const Size& size) override;
    void draw(Renderer* renderer, const AffineTransform& transform, uint32_t flags) override;

protected:
    Sprite();
    bool initEmpty();
    void updateQuad();
    // Draws the quad less the texture's transparent margins (see Texture2D::transparentMargins) when
    // that pays; false when the whole quad is to be drawn.
    bool drawWithoutMargins(Renderer* renderer, const V2F_C4B_T2F* corner);

    Texture2D* _texture = nullptr;        // retained
    SpriteFrame* _spriteFrame = nullptr;  // retained; null when shown from a texture and rect
    Rect _rect;
    bool _rectRotated = false;
    Vec2 _unflippedOffsetPositionFromCenter;
    Vec2 _offsetPosition;
    bool _flippedX = false;
    bool _flippedY = false;
    BlendFunc _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    V2F_C4B_T2F _quad[4];
};

}  // namespace engine
