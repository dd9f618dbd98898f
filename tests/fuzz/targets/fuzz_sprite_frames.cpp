// A plist atlas as SpriteFrameCache loads it (the list of frames of a picture): the input is the
// plist, with a one-pixel "atlas.png" beside it; the frames it adds are looked up by name.

#include "FuzzSupport.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Ref.h"
#include "engine/render/SpriteFrameCache.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::setUpOnce();
    static const bool picture = [] {
        std::string png;
        if (!engine::FileUtils::readFile(std::string(QUORRIDOR_FIXTURES_DIR) + "/render/1px.png", png))
            std::abort();
        fuzzsupport::writeInput("atlas.png", reinterpret_cast<const uint8_t*>(png.data()), png.size());
        return true;
    }();
    (void)picture;
    const std::string path = fuzzsupport::writeInput("atlas.plist", data, size);
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    std::string failure;
    if (!cache->addSpriteFramesWithFile(path, &failure) && failure.empty()) std::abort();
    (void)cache->findSpriteFrame("hand.png");
    cache->removeSpriteFrames();
    engine::AutoreleasePool::getInstance()->drain();
    return 0;
}
