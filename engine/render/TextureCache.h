#pragma once
// The shared store of textures, one per picture file (by full path) or per key given with an image.
//
// The cache holds one reference to each texture; sprites hold their own. Removing a texture from the
// cache therefore never breaks a sprite still showing it: the texture lives until its last user lets
// go. Reached through getInstance(); destroyInstance() drops every entry (the Director's reset).

#include <future>
#include <string>
#include <unordered_map>
#include <vector>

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
    // Starts decoding the pictures (found through the search paths now) on threads of their own, so
    // that several decode at once and beside the caller's other work; addImage() of one of them then
    // takes its decoded pixels instead of decoding it again. A picture already cached or on its way
    // is skipped, and one not found is left to addImage() to report.
    void preloadImages(const std::vector<std::string>& filenames);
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
    struct Decoded {
        bool ok = false;
        int width = 0, height = 0;
        std::vector<unsigned char> pixels;
    };
    Texture2D* makeTexture(const std::string& filename, const std::string& path, Decoded decoded);
    std::unordered_map<std::string, std::future<Decoded>> _decoding;  // by full path
};

}  // namespace engine
