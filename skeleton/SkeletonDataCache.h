#pragma once
// Skeleton data and atlases loaded so far, shared by every view of the same files: a character's
// views and every character of one kind use one copy. Files that failed are remembered, so each
// broken or missing file is reported once, not once per view.

#include <map>
#include <set>
#include <string>
#include <tuple>

namespace skeleton {

class Atlas;
class SkeletonData;

class SkeletonDataCache {
public:
    static SkeletonDataCache* getInstance();

    // The data of a skeleton file and its atlas (names found through the search paths, or paths),
    // with lengths multiplied by `scale`; null when either file is missing or malformed. The cache
    // keeps the data; callers retain it if they keep it.
    SkeletonData* getSkeletonData(const std::string& jsonFile, const std::string& atlasFile, float scale);
    // One atlas serves the data of every scale.
    Atlas* getAtlas(const std::string& atlasFile);

    // Forgets everything, failures included (tests, or after the resources change).
    void purge();
    size_t size() const { return _data.size(); }

private:
    SkeletonDataCache() = default;
    using Key = std::tuple<std::string, std::string, float>;
    std::map<Key, SkeletonData*> _data;      // retained
    std::map<std::string, Atlas*> _atlases;  // retained
    std::set<std::string> _failed;           // file names (as asked for) that could not be read
};

}  // namespace skeleton
