#include "skeleton/SkeletonDataCache.h"

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "skeleton/Atlas.h"
#include "skeleton/SkeletonData.h"
#include "skeleton/SkeletonJson.h"

namespace skeleton {

SkeletonDataCache* SkeletonDataCache::getInstance() {
    // Never destroyed: views may outlive static destruction order at exit.
    static SkeletonDataCache* instance = new SkeletonDataCache();
    return instance;
}

Atlas* SkeletonDataCache::getAtlas(const std::string& atlasFile) {
    const std::string path = engine::FileUtils::getInstance()->fullPathForFilename(atlasFile);
    // The full path is the key, so two spellings of one file share an entry. A name that resolves
    // to nothing stands for itself, which still lets its failure be remembered.
    const std::string key = path.empty() ? atlasFile : path;
    const auto it = _atlases.find(key);
    if (it != _atlases.end()) return it->second;
    if (_failed.count("atlas:" + key)) return nullptr;
    Atlas* atlas = Atlas::createWithFile(atlasFile);
    if (!atlas) {
        _failed.insert("atlas:" + key);
        return nullptr;
    }
    atlas->retain();
    _atlases[key] = atlas;
    return atlas;
}

SkeletonData* SkeletonDataCache::getSkeletonData(const std::string& jsonFile, const std::string& atlasFile,
                                                 float scale) {
    auto* files = engine::FileUtils::getInstance();
    const std::string jsonPath = files->fullPathForFilename(jsonFile);
    const std::string atlasPath = files->fullPathForFilename(atlasFile);
    const Key key{jsonPath.empty() ? jsonFile : jsonPath, atlasPath.empty() ? atlasFile : atlasPath, scale};
    const auto it = _data.find(key);
    if (it != _data.end()) return it->second;
    const std::string failKey = std::get<0>(key) + "|" + std::get<1>(key) + "|" + std::to_string(scale);
    if (_failed.count(failKey)) return nullptr;

    SkeletonData* data = nullptr;
    std::string text;
    if (jsonPath.empty() || !engine::FileUtils::readFile(jsonPath, text)) {
        engine::logWarning("skeleton: skeleton file \"%s\" not found", jsonFile.c_str());
    } else if (Atlas* atlas = getAtlas(atlasFile)) {
        data = SkeletonJson::readSkeletonData(text, atlas, scale, jsonFile);
    }
    if (!data) {
        _failed.insert(failKey);
        return nullptr;
    }
    data->retain();
    _data[key] = data;
    return data;
}

void SkeletonDataCache::purge() {
    // Loaded data holds its own reference to its atlas, so whoever still retains the data keeps
    // the atlas too.
    for (auto& entry : _data)
        entry.second->release();
    for (auto& entry : _atlases)
        entry.second->release();
    _data.clear();
    _atlases.clear();
    _failed.clear();
}

}  // namespace skeleton
