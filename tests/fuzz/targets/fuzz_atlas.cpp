// A skeleton atlas (the libGDX text format); its page pictures are looked for beside the test
// atlas, so a page named "page.png" loads and any other name is a missing picture.

#include <cstdlib>

#include "FuzzSupport.h"
#include "engine/base/Ref.h"
#include "skeleton/Atlas.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::setUpOnce();
    static const std::string where = std::string(QUORRIDOR_FIXTURES_DIR) + "/skeleton/fuzz.atlas";
    skeleton::Atlas* atlas = skeleton::Atlas::createWithContents(fuzzsupport::text(data, size), where);
    if (atlas) {
        for (const skeleton::AtlasRegion& region : atlas->getRegions()) {
            // Every region lies on a page of the atlas and is found by its name.
            if (region.page < 0 || static_cast<size_t>(region.page) >= atlas->getPages().size()) std::abort();
            if (atlas->findRegion(region.name) == nullptr) std::abort();
        }
    }
    engine::AutoreleasePool::getInstance()->drain();
    return 0;
}
