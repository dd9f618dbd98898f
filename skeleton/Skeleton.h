#pragma once
// The pose of one view: every bone's local values and world transform, every slot's colour and
// attachment. Built from shared SkeletonData, which it does not own (the view retains it).

#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

namespace skeleton {

class SkeletonData;
struct BoneData;
struct SlotData;
struct RegionAttachment;

struct Bone {
    const BoneData* data = nullptr;
    float x = 0.0f, y = 0.0f, rotation = 0.0f, scaleX = 1.0f, scaleY = 1.0f;
    // Bone space to skeleton space (the view's node space).
    engine::AffineTransform world;
};

struct Slot {
    const SlotData* data = nullptr;
    engine::Color4F color;
    std::string attachmentName;
    const RegionAttachment* attachment = nullptr;  // null: nothing drawn
};

class Skeleton {
public:
    explicit Skeleton(const SkeletonData* data);

    void setToSetupPose();
    // Bones are stored parents first, so one pass computes every world transform.
    void updateWorldTransform();
    // Shows the slot's attachment of that name (empty: none); an unknown name shows none.
    void setAttachment(int slot, const std::string& name);

    const SkeletonData* getData() const { return _data; }
    std::vector<Bone>& getBones() { return _bones; }
    const std::vector<Bone>& getBones() const { return _bones; }
    std::vector<Slot>& getSlots() { return _slots; }
    const std::vector<Slot>& getSlots() const { return _slots; }
    const Bone* findBone(const std::string& name) const;
    const Slot* findSlot(const std::string& name) const;

private:
    const SkeletonData* _data;
    std::vector<Bone> _bones;
    std::vector<Slot> _slots;
};

}  // namespace skeleton
