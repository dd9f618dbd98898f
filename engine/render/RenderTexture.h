#pragma once
// A texture the game draws into (the tutorial veil), shown by a sprite of its own.
//
// Its size is in points; the texture has points × content scale pixels. The node's position is the
// centre of its image (anchor in the middle). Between begin() and end() everything visited is drawn
// into the texture instead of the frame, at world coordinates with the texture's lower-left corner
// at world (0,0), one texture point per design point, each node with its own blend function. The
// drawing is done when end() returns, so the pixels can be read at any later time. The texture is
// upright: its first pixel row is the top of the image.

#include "engine/base/Color.h"
#include "engine/scene/Node.h"

namespace engine {

class Image;
class Sprite;
class Texture2D;

class RenderTexture : public Node {
public:
    static RenderTexture* create(int width, int height);
    ~RenderTexture() override;
    bool initWithWidthAndHeight(int width, int height);

    // Starts drawing into the texture, keeping what it holds.
    void begin();
    // Starts drawing into the texture after filling it with the colour (components 0 to 1).
    void beginWithClear(float r, float g, float b, float a);
    // Draws everything visited since begin into the texture.
    void end();
    // Fills the texture with a colour at once.
    void clear(float r, float g, float b, float a);

    // The texture's pixels as a new image (the caller releases it): upright, first row at the top;
    // with `flipImage` false, bottom row first. Null when there is nothing to read.
    Image* newImage(bool flipImage = true);

    Sprite* getSprite() const { return _sprite; }
    Texture2D* getTexture() const { return _texture; }
    bool isDrawing() const { return _drawing; }

protected:
    RenderTexture();

    Texture2D* _texture = nullptr;  // retained
    Sprite* _sprite = nullptr;      // retained, and a child
    bool _drawing = false;
};

}  // namespace engine
