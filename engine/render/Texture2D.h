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
    // An empty texture of the given pixel size (render targets), cleared to transparent.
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
};

}  // namespace engine
