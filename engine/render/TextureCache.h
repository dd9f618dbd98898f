#pragma once
// The shared store of textures, one per picture file (by full path) or per key given with an image.
//
// The cache holds one reference to each texture; sprites hold their own. Removing a texture from the
// cache therefore never breaks a sprite still showing it: the texture lives until its last user lets
// go. Reached through getInstance(); destroyInstance() drops every entry (the Director's reset).

#include <string>
#include <unordered_map>

namespace engine {

class Image;
class Texture2D;

class TextureCache {
public:
    static TextureCache* getInstance();
    // Releases every cached texture and forgets the cache; the next getInstance() starts empty.
    static void destroyInstance();

    TextureCache() = default;
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The texture of a picture found through the search paths, decoded on the first call and cached
    // by its full path; null (and a log line) when it cannot be found or decoded.
    Texture2D* addImage(const std::string& filename);
    // A texture made from `image` under `key`. A key already present keeps its texture (remove the
    // key first to replace it); an invalid image (a failed decode) adds nothing and gives null.
    Texture2D* addImage(const Image* image, const std::string& key);

    // By key, or by a file name that was loaded through addImage(filename); null when absent.
    Texture2D* getTextureForKey(const std::string& key) const;
    // The key under which `texture` is cached, or "".
    std::string getTextureFilePath(const Texture2D* texture) const;
    // A no-op when the key is absent.
    void removeTextureForKey(const std::string& key);
    void removeTexture(Texture2D* texture);
    void removeAllTextures();
    size_t getTextureCount() const { return _textures.size(); }

private:
    std::string resolveKey(const std::string& key) const;
    std::unordered_map<std::string, Texture2D*> _textures;  // retained
};

}  // namespace engine
