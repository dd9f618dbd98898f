/*
 * Keeps a picture's RGBA pixels in memory and counts each refill, so that a backend can notice its
 * copy is stale.
 */
#include "engine/render/Texture2D.h"

#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"

namespace engine {

namespace {
// Ids start at 1 and keep counting, so a texture created at a freed address still differs from the
// former one.
unsigned long nextTextureId() {
    static unsigned long id = 0;
    return ++id;
}
}  // namespace

Texture2D::Texture2D() : _id(nextTextureId()) {}

Texture2D::~Texture2D() {
    Renderer::releaseBackendTexture(this);
}

bool Texture2D::initWithImage(const Image* image) {
    if (!image || !image->isValid()) return false;
    _width = image->getWidth();
    _height = image->getHeight();
    _pixels = image->pixels();
    ++_generation;
    return true;
}

bool Texture2D::initWithSize(int pixelsWide, int pixelsHigh) {
    if (pixelsWide <= 0 || pixelsHigh <= 0) return false;
    _width = pixelsWide;
    _height = pixelsHigh;
    // The cast makes the multiplication run in size_t, not int.
    _pixels.assign(static_cast<size_t>(pixelsWide) * pixelsHigh * 4, 0);
    ++_generation;
    return true;
}

Size Texture2D::getContentSize() const {
    float factor = Director::getInstance()->getContentScaleFactor();
    return Size(_width / factor, _height / factor);
}

}  // namespace engine
