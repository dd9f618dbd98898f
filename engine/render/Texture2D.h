#pragma once
// A picture ready to draw. Its size in points is its pixel size divided by the content scale factor.

#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {

class Image;

class Texture2D : public Ref {
public:
    Texture2D();
    ~Texture2D() override;

    bool initWithImage(const Image* image);
    // Takes decoded RGBA8 pixels (rows top to bottom) without copying them.
    bool initWithPixels(int pixelsWide, int pixelsHigh, std::vector<unsigned char>&& pixels);
    // An empty texture of the given pixel size (render targets), cleared to transparent. What such a
    // texture holds is drawn into it later, so it never counts as opaque and is never trimmed.
    bool initWithSize(int pixelsWide, int pixelsHigh);

    int getPixelsWide() const { return _width; }
    int getPixelsHigh() const { return _height; }
    Size getContentSizeInPixels() const { return Size(float(_width), float(_height)); }
    // Size in points at the current content scale factor.
    Size getContentSize() const;

    // RGBA8, straight alpha, rows top to bottom; what a backend uploads.
    const std::vector<unsigned char>& pixels() const { return _pixels; }
    void setPixels(std::vector<unsigned char> pixels) {
        _pixels = std::move(pixels);
        ++_generation;
    }
    // Bumped whenever the pixels change, so a backend knows to upload them again.
    unsigned long getGeneration() const { return _generation; }
    unsigned long getId() const { return _id; }

    // Handle a backend keeps with the texture (its GPU copy); released through the backend.
    void* getBackendHandle() const { return _backendHandle; }
    void setBackendHandle(void* handle) { _backendHandle = handle; }

    // What a draw may leave out: every pixel's alpha is 255 (so a picture of it drawn with an alpha
    // blend and a full vertex alpha may be drawn unblended), and, per band of kBandRows pixel rows,
    // the columns [first, end) outside of which every pixel lies more than one pixel away from any
    // pixel of nonzero alpha (so a draw whose blend leaves what is below unchanged under zero alpha
    // may leave those parts out: even a linear filter reads only transparent pixels there). Worked
    // out from the pixels once per generation, on first use.
    static constexpr int kBandRows = 16;
    struct Band {
        int first, end;  // first == end: the band is transparent throughout
    };
    bool isOpaque() const;
    const std::vector<Band>& transparentMargins() const;
    // Pixels drawn into on the backend (a render target): nothing is known of them.
    bool isRenderTarget() const { return _renderTarget; }

    void setDebugName(const std::string& name) { _debugName = name; }
    const std::string& getDebugName() const { return _debugName; }

private:
    int _width = 0;
    int _height = 0;
    std::vector<unsigned char> _pixels;
    unsigned long _generation = 0;
    unsigned long _id;
    void* _backendHandle = nullptr;
    std::string _debugName;
    bool _renderTarget = false;
    mutable unsigned long _opaqueGeneration = 0;
    mutable bool _opaque = false;
    mutable unsigned long _bandsGeneration = 0;
    mutable std::vector<Band> _bands;
};

}  // namespace engine
