#pragma once
// A decoded picture in RGBA8 with straight alpha, rows top to bottom.

#include <string>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

class Image : public Ref {
public:
    Image() = default;
    // Decodes PNG, JPEG (or another format the image library reads) from memory; false on failure.
    bool initWithImageData(const unsigned char* data, size_t length);
    // Decodes a file found by name through the search paths, or by path.
    bool initWithImageFile(const std::string& filename);
    // Takes RGBA8 pixels, rows top to bottom.
    bool initWithRawData(const unsigned char* rgba, int width, int height);

    int getWidth() const { return _width; }
    int getHeight() const { return _height; }
    const unsigned char* getData() const { return _pixels.data(); }
    size_t getDataLen() const { return _pixels.size(); }
    const std::vector<unsigned char>& pixels() const { return _pixels; }
    bool isValid() const { return _width > 0 && _height > 0; }
    // The pixel at (x, y), y from the top, as 0xRRGGBBAA.
    unsigned int getPixel(int x, int y) const;
    // Decodes like initWithImageData into plain pixels, logging nothing and touching no shared state
    // but the image library's, so it may run on a thread of its own once prepareDecoding() has run
    // on the main thread. On failure `error` says why.
    static bool decode(const unsigned char* data, size_t length, int& width, int& height,
                       std::vector<unsigned char>& pixels, std::string& error);
    static void prepareDecoding();
    // Frees what the image library kept for the calling thread; a decoding thread calls it last.
    static void releaseThreadState();
    // Writes a PNG; false on failure.
    bool saveToFile(const std::string& path) const;
    const std::string& getFilePath() const { return _filePath; }

private:
    int _width = 0;
    int _height = 0;
    std::vector<unsigned char> _pixels;
    std::string _filePath;
};

}  // namespace engine
