#pragma once
// What one skeleton file holds, shared by every view made from it: the bones and slots in their
// setup pose, the region attachments of the default skin (with their atlas regions), the named
// events and the animations. Immutable once loaded.

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Ref.h"
#include "skeleton/Animation.h"

namespace skeleton {

class Atlas;
struct AtlasRegion;

struct BoneData {
    std::string name;
    int parent = -1;  // index of the parent bone, always before this one; -1 for a root
    float length = 0.0f;
    float x = 0.0f, y = 0.0f;
    float rotation = 0.0f;  // degrees, counter-clockwise
    float scaleX = 1.0f, scaleY = 1.0f;
};

struct SlotData {
    std::string name;
    int bone = 0;
    engine::Color4F color;
    std::string attachment;  // the setup attachment; empty for none
};

// A textured rectangle placed in its bone's space.
struct RegionAttachment {
    std::string name;
    std::string path;  // the atlas region's name
    float x = 0.0f, y = 0.0f, rotation = 0.0f, scaleX = 1.0f, scaleY = 1.0f;
    float width = 0.0f, height = 0.0f;
    engine::Color4F color;
    const AtlasRegion* region = nullptr;  // null when the atlas lacks it (then it is not drawn)
    int page = -1;
    // The rectangle's four corners in bone space (bottom-left, bottom-right, top-right, top-left),
    // margins stripped by the atlas taken into account, and their texture coordinates.
    float corners[8] = {};
    float uvs[8] = {};
};

struct EventData {
    std::string name;
    int intValue = 0;
    float floatValue = 0.0f;
    std::string stringValue;
};

class SkeletonData : public engine::Ref {
public:
    static SkeletonData* create();

    int findBone(const std::string& name) const;
    int findSlot(const std::string& name) const;
    const Animation* findAnimation(const std::string& name) const;
    const EventData* findEvent(const std::string& name) const;
    // The default skin's attachment of that name for a slot, or null.
    const RegionAttachment* findAttachment(int slot, const std::string& name) const;

    std::vector<BoneData> bones;
    std::vector<SlotData> slots;        // in drawing order
    std::vector<Animation> animations;  // in file order
    std::vector<EventData> events;
    std::map<std::pair<int, std::string>, RegionAttachment> attachments;
    Atlas* atlas = nullptr;  // retained
    std::string name;        // the file, for logs
    float scale = 1.0f;

    ~SkeletonData() override;

private:
    SkeletonData() = default;
};

}  // namespace skeleton
