#include "skeleton/Atlas.h"

#include <cstdlib>
#include <sstream>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"

namespace skeleton {

namespace {

// Strips "\r" as well, so text with Windows line ends parses the same; an all-blank line comes
// back empty, which parse() takes as a page separator.
std::string trim(const std::string& s) {
    const size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return "";
    const size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// No page is this large; beyond it a region's far edge (position + size) would not fit an int.
constexpr long kLargestCoordinate = 1L << 20;

// "12, 34" (any count of comma-separated integers); false when a part is not a whole number or
// lies beyond any page's size.
bool parseInts(const std::string& text, std::vector<int>& out) {
    // Cleared first because the caller checks the count afterwards: "1, 2" must give exactly two
    // numbers.
    out.clear();
    std::stringstream in(text);
    std::string part;
    while (std::getline(in, part, ',')) {
        part = trim(part);
        if (part.empty()) return false;
        char* end = nullptr;
        const long value = std::strtol(part.c_str(), &end, 10);
        // *end is non-zero when text follows the digits, as in "12px". A number too long for a
        // long is clamped by strtol to its extreme value, so the range test rejects it too.
        if (*end != '\0' || value < -kLargestCoordinate || value > kLargestCoordinate) return false;
        out.push_back(int(value));
    }
    return !out.empty();
}

// The caller owns the returned reference; ~Atlas gives it up.
engine::Texture2D* loadPage(const std::string& path) {
    engine::Image image;
    if (path.empty() || !image.initWithImageFile(path)) return nullptr;
    auto* texture = new engine::Texture2D();
    if (!texture->initWithImage(&image)) {
        texture->release();
        return nullptr;
    }
    texture->setDebugName(path);
    return texture;
}

}  // namespace

Atlas* Atlas::createWithFile(const std::string& atlasFile) {
    const std::string path = engine::FileUtils::getInstance()->fullPathForFilename(atlasFile);
    std::string text;
    if (path.empty() || !engine::FileUtils::readFile(path, text)) {
        engine::logWarning("skeleton: atlas \"%s\" not found", atlasFile.c_str());
        return nullptr;
    }
    return createWithContents(text, path);
}

Atlas* Atlas::createWithContents(const std::string& text, const std::string& atlasPath) {
    auto* atlas = new Atlas();
    atlas->_path = atlasPath;
    if (!atlas->parse(text)) {
        // Plain delete works here because the atlas has not been autoreleased yet. The destructor
        // also releases the pictures loaded before a late failure, such as a region without a
        // size.
        delete atlas;
        return nullptr;
    }
    atlas->autorelease();
    return atlas;
}

Atlas::~Atlas() {
    for (AtlasPage& page : _pages)
        ENGINE_SAFE_RELEASE(page.texture);
}

// Linear search in file order, so the first of two regions with the same name wins. The pointer
// leads into _regions and lasts as long as the atlas.
const AtlasRegion* Atlas::findRegion(const std::string& name) const {
    for (const AtlasRegion& region : _regions)
        if (region.name == name) return &region;
    return nullptr;
}

bool Atlas::parse(const std::string& text) {
    std::stringstream in(text);
    std::string raw;
    int lineNo = 0;
    bool expectPage = true;  // after a blank line (and at the top) the next name is a page
    // The region that property lines apply to; null while they describe the page. It points into
    // _regions, so it is taken anew after each push_back, which may move the elements.
    AtlasRegion* region = nullptr;
    auto fail = [&](const char* why) {
        engine::log("skeleton: atlas \"%s\" line %d: %s", _path.c_str(), lineNo, why);
        return false;
    };
    while (std::getline(in, raw)) {
        ++lineNo;
        const std::string line = trim(raw);
        if (line.empty()) {
            expectPage = true;
            region = nullptr;
            continue;
        }
        const size_t colon = line.find(':');
        if (colon == std::string::npos) {
            if (expectPage) {
                AtlasPage page;
                page.name = line;
                _pages.push_back(page);
                expectPage = false;
            } else {
                AtlasRegion r;
                r.name = line;
                // The index cannot be -1: expectPage starts true and turns false only once a page
                // exists.
                r.page = int(_pages.size()) - 1;
                _regions.push_back(r);
                region = &_regions.back();
            }
            continue;
        }
        if (_pages.empty()) return fail("a property before the first page");
        expectPage = false;
        const std::string key = trim(line.substr(0, colon));
        const std::string value = trim(line.substr(colon + 1));
        std::vector<int> n;
        if (!region) {
            // Page properties: only the size matters; format, filter and repeat are the renderer's.
            if (key == "size") {
                if (!parseInts(value, n) || n.size() != 2) return fail("bad page size");
                _pages.back().width = n[0];
                _pages.back().height = n[1];
            }
            continue;
        }
        // Later lines overwrite earlier ones, so if both "xy" and "bounds" appear, the last one
        // counts.
        if (key == "rotate") {
            if (value == "true" || value == "90")
                region->rotate = true;
            else if (value == "false" || value == "0")
                region->rotate = false;
            else
                return fail("rotate must be true, false, 0 or 90");
        } else if (key == "xy" || key == "size" || key == "orig" || key == "offset") {
            if (!parseInts(value, n) || n.size() != 2)
                return fail("expected two whole numbers no larger than a page");
            if (key == "xy") {
                region->x = n[0];
                region->y = n[1];
            } else if (key == "size") {
                region->width = n[0];
                region->height = n[1];
            } else if (key == "orig") {
                region->originalWidth = n[0];
                region->originalHeight = n[1];
            } else {
                region->offsetX = n[0];
                region->offsetY = n[1];
            }
        } else if (key == "bounds") {
            if (!parseInts(value, n) || n.size() != 4)
                return fail("expected four whole numbers no larger than a page");
            region->x = n[0];
            region->y = n[1];
            region->width = n[2];
            region->height = n[3];
        } else if (key == "offsets") {
            // Offset comes first, then the original size: "2, 3, 40, 50" means 2 from the left and
            // 3 from the bottom in a 40 x 50 picture.
            if (!parseInts(value, n) || n.size() != 4)
                return fail("expected four whole numbers no larger than a page");
            region->offsetX = n[0];
            region->offsetY = n[1];
            region->originalWidth = n[2];
            region->originalHeight = n[3];
        }
        // index, split, pad and others carry nothing a region attachment needs.
    }
    if (_pages.empty()) return fail("no page");

    for (AtlasPage& page : _pages) {
        const std::string picture = engine::FileUtils::fullPathFromRelativeFile(page.name, _path);
        page.texture = loadPage(picture);
        if (!page.texture) {
            engine::log(
                "skeleton: atlas \"%s\": page picture \"%s\" could not be loaded; its regions are not "
                "drawn",
                _path.c_str(), page.name.c_str());
        } else if (page.width <= 0 || page.height <= 0) {
            // The text gave no usable size, so the picture's own is used. This has to happen
            // before the region loop below divides by it.
            page.width = page.texture->getPixelsWide();
            page.height = page.texture->getPixelsHigh();
        }
    }
    for (AtlasRegion& r : _regions) {
        // Checked after the whole text is read, because the size may arrive through "size" or
        // "bounds", in any order with the other properties.
        if (r.width <= 0 || r.height <= 0) {
            engine::log("skeleton: atlas \"%s\": region \"%s\" has no size", _path.c_str(), r.name.c_str());
            return false;
        }
        // Without "orig" or "offsets" the region counts as unstripped, its original size being the
        // packed one.
        if (r.originalWidth <= 0 || r.originalHeight <= 0) {
            r.originalWidth = r.width;
            r.originalHeight = r.height;
        }
        const AtlasPage& page = _pages[size_t(r.page)];
        // A page with neither a stated size nor a picture would divide by zero; 1 keeps the
        // numbers finite, and such a page has no texture to draw.
        const float pw = float(page.width > 0 ? page.width : 1);
        const float ph = float(page.height > 0 ? page.height : 1);
        // A rotated region occupies height x width pixels of the page.
        const int packedW = r.rotate ? r.height : r.width;
        // Example: xy 10, 20 and size 30 x 40, rotated, on a 100 x 200 page cover 40 x 30 pixels,
        // giving u = 0.1, v = 0.1, u2 = 50 / 100 = 0.5 and v2 = 50 / 200 = 0.25.
        const int packedH = r.rotate ? r.width : r.height;
        r.u = float(r.x) / pw;
        r.v = float(r.y) / ph;
        r.u2 = float(r.x + packedW) / pw;
        r.v2 = float(r.y + packedH) / ph;
    }
    return true;
}

}  // namespace skeleton
