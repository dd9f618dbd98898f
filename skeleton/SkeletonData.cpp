/*
 * Name lookups over the shared description that skeletons and views read. Bones and slots are
 * found as indices, which also fit a Skeleton's own arrays, the rest as pointers into this
 * object's containers, valid while it lives unchanged.
 */
#include "skeleton/SkeletonData.h"

#include "skeleton/Atlas.h"

namespace skeleton {

SkeletonData* SkeletonData::create() {
    auto* data = new SkeletonData();
    data->autorelease();
    return data;
}

SkeletonData::~SkeletonData() {
    ENGINE_SAFE_RELEASE(atlas);
}

// The first match wins; -1 means no such bone.
int SkeletonData::findBone(const std::string& boneName) const {
    for (size_t i = 0; i < bones.size(); ++i)
        if (bones[i].name == boneName) return int(i);
    return -1;
}

int SkeletonData::findSlot(const std::string& slotName) const {
    for (size_t i = 0; i < slots.size(); ++i)
        if (slots[i].name == slotName) return int(i);
    return -1;
}

const Animation* SkeletonData::findAnimation(const std::string& animationName) const {
    for (const Animation& a : animations)
        if (a.name == animationName) return &a;
    return nullptr;
}

const EventData* SkeletonData::findEvent(const std::string& eventName) const {
    for (const EventData& e : events)
        if (e.name == eventName) return &e;
    return nullptr;
}

const RegionAttachment* SkeletonData::findAttachment(int slot, const std::string& attachmentName) const {
    // The key pairs slot and name, so two slots may use one name for different attachments.
    const auto it = attachments.find({slot, attachmentName});
    return it == attachments.end() ? nullptr : &it->second;
}

}  // namespace skeleton
