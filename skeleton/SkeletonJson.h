#pragma once
// Reads skeleton data from the JSON that skeleton editors export (the subset in skeleton/README.md).

#include <string>

namespace skeleton {

class Atlas;
class SkeletonData;

class SkeletonJson {
public:
    // Lengths and positions are multiplied by `scale`. Region attachments take their texture from
    // `atlas` (may be null: then nothing is drawn). Returns autoreleased data, or null with a log
    // line naming `fileName` when the text is not a usable skeleton.
    static SkeletonData* readSkeletonData(const std::string& json, Atlas* atlas, float scale,
                                          const std::string& fileName);
};

}  // namespace skeleton
