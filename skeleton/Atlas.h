#pragma once
// A texture atlas in the libGDX text format: pages (one picture each) and the named regions packed
// into them. Regions may be stored rotated by 90 degrees clockwise and stripped of their blank
// margins (orig and offset give the picture as drawn before packing). See skeleton/README.md.

#include <string>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {
class Texture2D;
}

namespace skeleton {

struct AtlasPage {
    std::string name;                      // the picture's file name, as written in the atlas
    engine::Texture2D* texture = nullptr;  // retained; null when the picture could not be loaded
    int width = 0, height = 0;             // pixels, from "size:" or from the picture
};

struct AtlasRegion {
    std::string name;
    int page = 0;
    // Where the packed pixels lie in the page (top-left, y down), and their size unrotated.
    int x = 0, y = 0, width = 0, height = 0;
    // The picture before its margins were stripped, and where the packed part sat in it (from the
    // bottom-left corner, y up).
    int originalWidth = 0, originalHeight = 0;
    int offsetX = 0, offsetY = 0;
    // Stored turned 90 degrees clockwise in the page.
    bool rotate = false;
    // Texture coordinates of the packed rectangle in the page (v down).
    float u = 0, v = 0, u2 = 0, v2 = 0;
};

class Atlas : public engine::Ref {
public:
    // Reads an atlas found through the search paths (or a path); page pictures lie beside it.
    // Null, with a log line, when the file is missing or malformed.
    static Atlas* createWithFile(const std::string& atlasFile);
    // Parses atlas text; `atlasPath` is where page pictures are looked for (their folder).
    static Atlas* createWithContents(const std::string& text, const std::string& atlasPath);
    ~Atlas() override;

    const AtlasRegion* findRegion(const std::string& name) const;
    const std::vector<AtlasPage>& getPages() const { return _pages; }
    const std::vector<AtlasRegion>& getRegions() const { return _regions; }
    const std::string& getPath() const { return _path; }

private:
    Atlas() = default;
    bool parse(const std::string& text);

    std::string _path;
    std::vector<AtlasPage> _pages;
    std::vector<AtlasRegion> _regions;
};

}  // namespace skeleton
