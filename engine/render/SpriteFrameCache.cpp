#include "engine/render/SpriteFrameCache.h"

#include <tinyxml2.h>

#include <cctype>
#include <cstdlib>
#include <vector>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/Value.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

namespace engine {

namespace {

// Handing out a reference to the pointer lets destroyInstance set it back to null, after which
// getInstance builds a new cache.
SpriteFrameCache*& sharedCache() {
    static SpriteFrameCache* cache = nullptr;
    return cache;
}

// ---- property-list XML -----------------------------------------------------------------------------

Value readPlistValue(const tinyxml2::XMLElement* element, int depth);

// A plist dictionary lists keys and values as siblings, so each key is paired with the element
// right after it. A repeated key keeps its last value.
ValueMap readPlistDict(const tinyxml2::XMLElement* dict, int depth) {
    ValueMap map;
    const tinyxml2::XMLElement* child = dict->FirstChildElement();
    while (child) {
        if (std::string(child->Name()) != "key") {
            child = child->NextSiblingElement();
            continue;
        }
        std::string key = child->GetText() ? child->GetText() : "";
        const tinyxml2::XMLElement* value = child->NextSiblingElement();
        // A key with nothing after it ends the reading; the pairs read so far are kept.
        if (!value) break;
        map[key] = readPlistValue(value, depth + 1);
        child = value->NextSiblingElement();
    }
    return map;
}

// Recurses with readPlistDict, raising depth by one per level. Element types not listed here
// become a null Value, which later type checks turn away.
Value readPlistValue(const tinyxml2::XMLElement* element, int depth) {
    // Atlases are two or three levels deep; a runaway nesting is a broken file, not an atlas.
    if (depth > 32) return Value();
    std::string name = element->Name();
    // GetText gives null for an element without text, so the scalar branches below each supply an
    // empty or zero value.
    const char* text = element->GetText();
    if (name == "dict") return Value(readPlistDict(element, depth));
    if (name == "array") {
        ValueVector items;
        for (const auto* c = element->FirstChildElement(); c; c = c->NextSiblingElement())
            items.push_back(readPlistValue(c, depth + 1));
        return Value(items);
    }
    if (name == "string") return Value(std::string(text ? text : ""));
    if (name == "integer") return Value(text ? std::atoi(text) : 0);
    if (name == "real") return Value(text ? std::atof(text) : 0.0);
    if (name == "true") return Value(true);
    if (name == "false") return Value(false);
    return Value();
}

// The numbers of a TexturePacker geometry text such as "{{1,2},{3,4}}" or "{5,6}".
bool parseNumbers(const std::string& text, size_t expected, std::vector<float>& out) {
    // Braces, commas and white space all count as separators, and nesting is not checked:
    // "{{1,2},{3,4}}" simply yields 1, 2, 3, 4. The final count decides, so "{5,6}" passes when
    // two numbers are expected and fails when four are.
    out.clear();
    const char* p = text.c_str();
    while (*p) {
        if (*p == '-' || *p == '+' || *p == '.' || std::isdigit(static_cast<unsigned char>(*p))) {
            char* end = nullptr;
            float v = std::strtof(p, &end);
            // A lone sign or dot converts to nothing and leaves end at p; without this test the
            // loop would never advance.
            if (end == p) return false;
            out.push_back(v);
            p = end;
        } else if (*p == '{' || *p == '}' || *p == ',' || std::isspace(static_cast<unsigned char>(*p))) {
            ++p;
        } else {
            return false;
        }
    }
    return out.size() == expected;
}

// The type test also catches an absent key, which arrives as a null Value. On failure out is left
// as it was.
bool parseRect(const Value& v, Rect& out) {
    std::vector<float> n;
    if (v.getType() != Value::Type::STRING || !parseNumbers(v.asString(), 4, n)) return false;
    out = Rect(n[0], n[1], n[2], n[3]);
    return true;
}

bool parsePoint(const Value& v, Vec2& out) {
    std::vector<float> n;
    if (v.getType() != Value::Type::STRING || !parseNumbers(v.asString(), 2, n)) return false;
    out = Vec2(n[0], n[1]);
    return true;
}

bool parseSize(const Value& v, Size& out) {
    Vec2 p;
    if (!parsePoint(v, p)) return false;
    out = Size(p.x, p.y);
    return true;
}

// The first of `keys` present in `map`, or Value::Null.
const Value& firstOf(const ValueMap& map, std::initializer_list<const char*> keys) {
    // The order of the list is the order of preference. The result refers into the map, so it must
    // not outlive it.
    for (const char* key : keys) {
        auto it = map.find(key);
        if (it != map.end()) return it->second;
    }
    return Value::Null;
}

// What one atlas entry says, in texture pixels, before any SpriteFrame exists.
struct FrameRecord {
    Rect rect;
    bool rotated = false;
    Vec2 offset;
    Size sourceSize;
    std::vector<std::string> aliases;
};

// One entry of the frames dictionary; false (with a log line) when it cannot be read.
bool readFrameRecord(const std::string& plist, const std::string& name, const ValueMap& entry,
                     FrameRecord& out) {
    if (hasKey(entry, "x") && hasKey(entry, "width")) {
        // The oldest layout: separate numbers, no rotation.
        out.rect = Rect(valueForKey(entry, "x").asFloat(), valueForKey(entry, "y").asFloat(),
                        valueForKey(entry, "width").asFloat(), valueForKey(entry, "height").asFloat());
        out.offset = Vec2(valueForKey(entry, "offsetX").asFloat(), valueForKey(entry, "offsetY").asFloat());
        out.sourceSize = Size(valueForKey(entry, "originalWidth").asFloat(),
                              valueForKey(entry, "originalHeight").asFloat());
        if (out.sourceSize.width <= 0 || out.sourceSize.height <= 0) out.sourceSize = out.rect.size;
        return out.rect.size.width > 0 && out.rect.size.height > 0;
    }
    if (!parseRect(firstOf(entry, {"frame", "textureRect"}), out.rect) || out.rect.size.width < 0 ||
        out.rect.size.height < 0) {
        logWarning("SpriteFrameCache: %s: frame \"%s\" has no readable rectangle; skipped", plist.c_str(),
                   name.c_str());
        return false;
    }
    out.rotated = firstOf(entry, {"rotated", "textureRotated"}).asBool();
    if (!parseSize(firstOf(entry, {"sourceSize", "spriteSourceSize"}), out.sourceSize))
        out.sourceSize = out.rect.size;
    Rect colorRect;
    if (!parsePoint(firstOf(entry, {"offset", "spriteOffset"}), out.offset)) {
        out.offset = Vec2::ZERO;
        if (parseRect(valueForKey(entry, "sourceColorRect"), colorRect)) {
            // The trimmed part's rectangle has y down; the offset has y up.
            out.offset = Vec2(colorRect.getMidX() - out.sourceSize.width / 2,
                              out.sourceSize.height / 2 - colorRect.getMidY());
        }
    }
    for (const Value& alias : valueForKey(entry, "aliases").asValueVector()) {
        if (alias.getType() == Value::Type::STRING && !alias.asString().empty())
            out.aliases.push_back(alias.asString());
    }
    return true;
}

}  // namespace

SpriteFrameCache* SpriteFrameCache::getInstance() {
    SpriteFrameCache*& cache = sharedCache();
    if (!cache) cache = new SpriteFrameCache();
    return cache;
}

// Deleting null does nothing, so a second call is harmless. Pointers obtained earlier from
// getInstance are invalid afterwards.
void SpriteFrameCache::destroyInstance() {
    SpriteFrameCache*& cache = sharedCache();
    delete cache;
    cache = nullptr;
}

SpriteFrameCache::~SpriteFrameCache() {
    removeSpriteFrames();
}

// Compares resolved paths, so two spellings that lead to the same file give the same answer. A
// name that resolves to nothing counts as not loaded.
bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& plist) const {
    std::string path = FileUtils::getInstance()->fullPathForFilename(plist);
    return !path.empty() && _loadedFiles.count(path) > 0;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, std::string* failure) {
    auto fail = [failure](const std::string& line) {
        log("SpriteFrameCache: %s", line.c_str());
        if (failure) *failure = line;
        return false;
    };
    std::string path = FileUtils::getInstance()->fullPathForFilename(plist);
    if (path.empty()) return fail("atlas \"" + plist + "\" not found");
    if (_loadedFiles.count(path)) return true;

    std::string xml;
    if (!FileUtils::readFile(path, xml)) return fail("cannot read " + path);
    tinyxml2::XMLDocument doc;
    if (doc.Parse(xml.data(), xml.size()) != tinyxml2::XML_SUCCESS)
        return fail(path + " is not XML: " + doc.ErrorStr());
    const tinyxml2::XMLElement* root = doc.FirstChildElement("plist");
    const tinyxml2::XMLElement* top = root ? root->FirstChildElement("dict") : nullptr;
    if (!top) return fail(path + " is not a property list");
    ValueMap dict = readPlistDict(top, 0);
    const Value& frames = valueForKey(dict, "frames");
    if (frames.getType() != Value::Type::MAP) return fail(path + " has no frames dictionary");

    const ValueMap& metadata = valueForKey(dict, "metadata").asValueMap();
    std::string textureName = firstOf(metadata, {"textureFileName", "realTextureFileName"}).asString();
    if (textureName.empty()) {
        // Without metadata the texture is the plist's namesake beside it.
        std::string base = path.substr(FileUtils::directoryOf(path).size());
        size_t dot = base.find_last_of('.');
        if (dot != std::string::npos) base.erase(dot);
        textureName = base + ".png";
    }
    std::string texturePath = FileUtils::fullPathFromRelativeFile(textureName, path);
    if (!FileUtils::isRegularFile(texturePath)) texturePath = textureName;
    Texture2D* texture = TextureCache::getInstance()->addImage(texturePath);
    if (!texture) return fail(path + ": texture \"" + textureName + "\" cannot be loaded; no frames added");

    for (const auto& entry : frames.asValueMap()) {
        FrameRecord record;
        if (entry.second.getType() != Value::Type::MAP ||
            !readFrameRecord(path, entry.first, entry.second.asValueMap(), record)) {
            continue;
        }
        SpriteFrame* frame = SpriteFrame::createWithTextureInPixels(texture, record.rect, record.rotated,
                                                                    record.offset, record.sourceSize);
        if (!frame) continue;
        addSpriteFrame(frame, entry.first);
        for (const std::string& alias : record.aliases)
            addSpriteFrame(frame, alias);
    }
    _loadedFiles.insert(path);
    return true;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame) return;
    // Retaining comes before the release below: if the same frame is stored again under its name,
    // releasing first could destroy it.
    frame->retain();
    auto it = _frames.find(name);
    if (it != _frames.end()) {
        it->second->release();
        it->second = frame;
    } else {
        _frames.emplace(name, frame);
    }
}

SpriteFrame* SpriteFrameCache::findSpriteFrame(const std::string& name) const {
    auto it = _frames.find(name);
    return it == _frames.end() ? nullptr : it->second;
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    SpriteFrame* frame = findSpriteFrame(name);
    if (!frame) log("SpriteFrameCache: no sprite frame named \"%s\"", name.c_str());
    return frame;
}

// The atlas stays marked as loaded, so adding its file again will not bring this frame back;
// removeSpriteFrames clears that mark.
void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    auto it = _frames.find(name);
    if (it == _frames.end()) return;
    SpriteFrame* frame = it->second;
    _frames.erase(it);
    frame->release();
}

void SpriteFrameCache::removeSpriteFrames() {
    // The frames move to a local map first, so the member map is already empty while they are
    // released. The clear is there because a moved-from map has no guaranteed content.
    auto frames = std::move(_frames);
    _frames.clear();
    for (auto& entry : frames)
        entry.second->release();
    _loadedFiles.clear();
}

}  // namespace engine
