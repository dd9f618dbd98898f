#include "engine/render/Texture2D.h"

#include <algorithm>
#include <utility>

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
    _renderTarget = false;
    ++_generation;
    return true;
}

bool Texture2D::initWithPixels(int pixelsWide, int pixelsHigh, std::vector<unsigned char>&& pixels) {
    if (pixelsWide <= 0 || pixelsHigh <= 0 ||
        pixels.size() < static_cast<size_t>(pixelsWide) * pixelsHigh * 4)
        return false;
    _width = pixelsWide;
    _height = pixelsHigh;
    _pixels = std::move(pixels);
    _renderTarget = false;
    ++_generation;
    return true;
}

bool Texture2D::initWithSize(int pixelsWide, int pixelsHigh) {
    if (pixelsWide <= 0 || pixelsHigh <= 0) return false;
    _width = pixelsWide;
    _height = pixelsHigh;
    _pixels.assign(static_cast<size_t>(pixelsWide) * pixelsHigh * 4, 0);
    _renderTarget = true;
    ++_generation;
    return true;
}

bool Texture2D::isOpaque() const {
    if (_opaqueGeneration != _generation) {
        _opaqueGeneration = _generation;
        _opaque = false;
        const size_t count = static_cast<size_t>(_width) * _height;
        if (!_renderTarget && count > 0 && _pixels.size() >= count * 4) {
            size_t i = 0;
            while (i < count && _pixels[i * 4 + 3] == 255)
                ++i;
            _opaque = i == count;
        }
    }
    return _opaque;
}

const std::vector<Texture2D::Band>& Texture2D::transparentMargins() const {
    if (_bandsGeneration == _generation) return _bands;
    _bandsGeneration = _generation;
    _bands.clear();
    const size_t count = static_cast<size_t>(_width) * _height;
    if (count == 0 || _pixels.size() < count * 4) return _bands;
    const int bands = (_height + kBandRows - 1) / kBandRows;
    if (_renderTarget) {
        _bands.assign(static_cast<size_t>(bands), Band{0, _width});
        return _bands;
    }
    // Each row's first and last column of nonzero alpha (first > last: none).
    std::vector<int> rowFirst(static_cast<size_t>(_height), _width),
        rowLast(static_cast<size_t>(_height), -1);
    for (int y = 0; y < _height; ++y) {
        const unsigned char* row = &_pixels[static_cast<size_t>(y) * _width * 4];
        int x = 0;
        while (x < _width && row[x * 4 + 3] == 0)
            ++x;
        if (x == _width) continue;
        int last = _width - 1;
        while (row[last * 4 + 3] == 0)
            --last;
        rowFirst[static_cast<size_t>(y)] = x;
        rowLast[static_cast<size_t>(y)] = last;
    }
    for (int b = 0; b < bands; ++b) {
        // The band's rows and one more above and below, then one column more on each side.
        int first = _width, last = -1;
        for (int y = std::max(0, b * kBandRows - 1); y < std::min(_height, (b + 1) * kBandRows + 1); ++y) {
            first = std::min(first, rowFirst[static_cast<size_t>(y)]);
            last = std::max(last, rowLast[static_cast<size_t>(y)]);
        }
        if (last < first)
            _bands.push_back(Band{0, 0});
        else
            _bands.push_back(Band{std::max(0, first - 1), std::min(_width, last + 2)});
    }
    return _bands;
}

Size Texture2D::getContentSize() const {
    float factor = Director::getInstance()->getContentScaleFactor();
    return Size(_width / factor, _height / factor);
}

}  // namespace engine
