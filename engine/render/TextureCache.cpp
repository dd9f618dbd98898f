#include "engine/render/TextureCache.h"

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"

namespace engine {

namespace {
TextureCache*& sharedCache() {
    static TextureCache* cache = nullptr;
    return cache;
}
}  // namespace

TextureCache* TextureCache::getInstance() {
    TextureCache*& cache = sharedCache();
    if (!cache) cache = new TextureCache();
    return cache;
}

void TextureCache::destroyInstance() {
    TextureCache*& cache = sharedCache();
    delete cache;
    cache = nullptr;
}

TextureCache::~TextureCache() {
    removeAllTextures();
}

Texture2D* TextureCache::addImage(const std::string& filename) {
    if (filename.empty()) return nullptr;
    std::string path = FileUtils::getInstance()->fullPathForFilename(filename);
    if (path.empty()) {
        logWarning("TextureCache: picture \"%s\" not found", filename.c_str());
        return nullptr;
    }
    auto it = _textures.find(path);
    if (it != _textures.end()) return it->second;

    auto* image = new Image();
    bool decoded = image->initWithImageFile(path);
    Texture2D* texture = nullptr;
    if (decoded) {
        texture = new Texture2D();
        if (texture->initWithImage(image)) {
            texture->setDebugName(filename);
            _textures[path] = texture;
        } else {
            texture->release();
            texture = nullptr;
        }
    }
    image->release();
    if (!texture) logWarning("TextureCache: cannot make a texture of \"%s\"", filename.c_str());
    return texture;
}

Texture2D* TextureCache::addImage(const Image* image, const std::string& key) {
    if (!image || !image->isValid()) {
        log("TextureCache: no valid image for key \"%s\"; nothing added", key.c_str());
        return nullptr;
    }
    auto it = _textures.find(key);
    if (it != _textures.end()) return it->second;
    auto* texture = new Texture2D();
    if (!texture->initWithImage(image)) {
        texture->release();
        logWarning("TextureCache: cannot make a texture for key \"%s\"", key.c_str());
        return nullptr;
    }
    texture->setDebugName(key);
    _textures[key] = texture;
    return texture;
}

// Tries the key as given first, then as a file name. An empty result means the texture is not
// cached, so callers can look up a non-empty one without a further check.
std::string TextureCache::resolveKey(const std::string& key) const {
    if (_textures.count(key)) return key;
    // A file name used to load a picture is cached under its full path.
    std::string path = FileUtils::getInstance()->fullPathForFilename(key);
    if (!path.empty() && _textures.count(path)) return path;
    return std::string();
}

Texture2D* TextureCache::getTextureForKey(const std::string& key) const {
    if (key.empty()) return nullptr;
    std::string resolved = resolveKey(key);
    return resolved.empty() ? nullptr : _textures.at(resolved);
}

std::string TextureCache::getTextureFilePath(const Texture2D* texture) const {
    // A linear search by pointer, as the map is ordered for keys only. For a texture added from an
    // image this gives its key, not a path.
    for (const auto& entry : _textures) {
        if (entry.second == texture) return entry.first;
    }
    return std::string();
}

void TextureCache::removeTextureForKey(const std::string& key) {
    if (key.empty()) return;
    std::string resolved = resolveKey(key);
    if (resolved.empty()) return;
    auto it = _textures.find(resolved);
    Texture2D* texture = it->second;
    _textures.erase(it);
    texture->release();
}

void TextureCache::removeTexture(Texture2D* texture) {
    if (!texture) return;
    for (auto it = _textures.begin(); it != _textures.end(); ++it) {
        if (it->second == texture) {
            _textures.erase(it);
            texture->release();
            // Returning at once matters, since the erase has made the iterator invalid.
            return;
        }
    }
}

void TextureCache::removeAllTextures() {
    // Emptying the member before the releases means no lookup can meet a texture that is being
    // destroyed.
    auto textures = std::move(_textures);
    _textures.clear();
    for (auto& entry : textures)
        entry.second->release();
}

}  // namespace engine
