#include "engine/render/RenderTexture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/base/Log.h"
#include "engine/render/Image.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"

namespace engine {

namespace {
// The Director's renderer serves when none has been made current.
Renderer* currentRenderer() {
    Renderer* renderer = Renderer::getCurrent();
    return renderer ? renderer : Director::getInstance()->getRenderer();
}
}  // namespace

RenderTexture::RenderTexture() {
    _anchorPoint = Vec2(0.5f, 0.5f);
}

RenderTexture::~RenderTexture() {
    if (_drawing) log("RenderTexture: destroyed between begin and end");
    ENGINE_SAFE_RELEASE(_sprite);
    ENGINE_SAFE_RELEASE(_texture);
}

RenderTexture* RenderTexture::create(int width, int height) {
    auto* node = new RenderTexture();
    if (!node->initWithWidthAndHeight(width, height)) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

bool RenderTexture::initWithWidthAndHeight(int width, int height) {
    if (!Node::init()) return false;
    if (width <= 0 || height <= 0) {
        logWarning("RenderTexture: cannot make a %dx%d texture", width, height);
        return false;
    }
    float factor = Director::getInstance()->getContentScaleFactor();
    int pixelsWide = static_cast<int>(std::lround(width * factor));
    int pixelsHigh = static_cast<int>(std::lround(height * factor));
    auto* texture = new Texture2D();
    if (!texture->initWithSize(pixelsWide, pixelsHigh)) {
        texture->release();
        logWarning("RenderTexture: cannot make a %dx%d texture", width, height);
        return false;
    }
    texture->setDebugName("render texture");
    ENGINE_SAFE_RELEASE(_texture);
    _texture = texture;

    if (_sprite) {
        removeChild(_sprite);
        _sprite->release();
    }
    _sprite = Sprite::createWithTexture(_texture);
    _sprite->retain();
    Size size = _texture->getContentSize();
    setContentSize(size);
    _sprite->setPosition(size.width / 2, size.height / 2);
    addChild(_sprite);
    return true;
}

void RenderTexture::begin() {
    if (_drawing) {
        log("RenderTexture: begin called twice");
        return;
    }
    _drawing = true;
    currentRenderer()->beginTarget(_texture, false, Color4F());
}

void RenderTexture::beginWithClear(float r, float g, float b, float a) {
    if (_drawing) {
        log("RenderTexture: begin called twice");
        return;
    }
    _drawing = true;
    currentRenderer()->beginTarget(_texture, true, Color4F(r, g, b, a));
}

void RenderTexture::end() {
    if (!_drawing) {
        log("RenderTexture: end without begin");
        return;
    }
    _drawing = false;
    currentRenderer()->endTarget();
}

void RenderTexture::clear(float r, float g, float b, float a) {
    // No commands lie between the two calls; the fill comes from the clear flag, which the
    // renderer passes to the backend when the target ends.
    beginWithClear(r, g, b, a);
    end();
}

Image* RenderTexture::newImage(bool flipImage) {
    RenderBackend* backend = currentRenderer()->getBackend();
    if (!backend || !_texture) return nullptr;
    auto* image = new Image();
    if (!backend->readTarget(_texture, image) || !image->isValid()) {
        logWarning("RenderTexture: cannot read the texture back");
        image->release();
        return nullptr;
    }
    if (flipImage) return image;
    // Bottom row first, as raw reads of a target give it.
    int w = image->getWidth(), h = image->getHeight();
    size_t row = static_cast<size_t>(w) * 4;
    std::vector<unsigned char> flipped(image->getDataLen());
    for (int y = 0; y < h; ++y)
        std::memcpy(&flipped[static_cast<size_t>(h - 1 - y) * row],
                    image->getData() + static_cast<size_t>(y) * row, row);
    image->initWithRawData(flipped.data(), w, h);
    return image;
}

}  // namespace engine
