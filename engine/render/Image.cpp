#include "engine/render/Image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"

namespace engine {

bool Image::initWithImageData(const unsigned char* data, size_t length) {
    if (!data || length == 0) return false;
    SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(length));
    if (!rw) return false;
    SDL_Surface* surface = IMG_Load_RW(rw, 1);
    if (!surface) {
        logWarning("Image: cannot decode picture: %s", IMG_GetError());
        return false;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(surface);
    if (!rgba) {
        logWarning("Image: cannot convert picture: %s", SDL_GetError());
        return false;
    }
    _width = rgba->w;
    _height = rgba->h;
    _pixels.resize(static_cast<size_t>(_width) * _height * 4);
    SDL_LockSurface(rgba);
    for (int y = 0; y < _height; ++y) {
        std::memcpy(&_pixels[static_cast<size_t>(y) * _width * 4],
                    static_cast<const unsigned char*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
                    static_cast<size_t>(_width) * 4);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return true;
}

bool Image::initWithImageFile(const std::string& filename) {
    std::string path = FileUtils::getInstance()->fullPathForFilename(filename);
    if (path.empty()) {
        logWarning("Image: picture \"%s\" not found", filename.c_str());
        return false;
    }
    std::string bytes;
    if (!FileUtils::readFile(path, bytes)) {
        logWarning("Image: cannot read %s", path.c_str());
        return false;
    }
    if (!initWithImageData(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size())) {
        logWarning("Image: %s is not a picture", path.c_str());
        return false;
    }
    _filePath = path;
    return true;
}

bool Image::initWithRawData(const unsigned char* rgba, int width, int height) {
    if (!rgba || width <= 0 || height <= 0) return false;
    _width = width;
    _height = height;
    _pixels.assign(rgba, rgba + static_cast<size_t>(width) * height * 4);
    return true;
}

unsigned int Image::getPixel(int x, int y) const {
    // Outside the picture the result is 0, the same as a fully transparent black pixel. Inside,
    // red ends up in the top byte and alpha in the lowest: opaque red is 0xFF0000FF.
    if (x < 0 || y < 0 || x >= _width || y >= _height) return 0;
    const unsigned char* p = &_pixels[(static_cast<size_t>(y) * _width + x) * 4];
    return (unsigned(p[0]) << 24) | (unsigned(p[1]) << 16) | (unsigned(p[2]) << 8) | p[3];
}

bool Image::saveToFile(const std::string& path) const {
    if (!isValid()) return false;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<unsigned char*>(_pixels.data()), _width, _height, 32, _width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return false;
    std::string tmp = path + ".tmp";
    bool ok = IMG_SavePNG(surface, tmp.c_str()) == 0;
    SDL_FreeSurface(surface);
    if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
        logWarning("Image: cannot write %s", path.c_str());
        std::remove(tmp.c_str());
        return false;
    }
    return true;
}

}  // namespace engine
