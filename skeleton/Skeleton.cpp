/*
 * Holds one changeable pose over shared, read-only data. Bones and slots sit at the same indices
 * as in the data, so an index found there is valid here. A pose is made by resetting to the setup
 * values, changing local values, then calling updateWorldTransform; until that call the world
 * transforms are those of the previous pose.
 */
#include "skeleton/Skeleton.h"

#include "skeleton/SkeletonData.h"

namespace skeleton {

Skeleton::Skeleton(const SkeletonData* data) : _data(data) {
    _bones.resize(data->bones.size());
    _slots.resize(data->slots.size());
    for (size_t i = 0; i < _bones.size(); ++i)
        _bones[i].data = &data->bones[i];
    for (size_t i = 0; i < _slots.size(); ++i)
        _slots[i].data = &data->slots[i];
    setToSetupPose();
    updateWorldTransform();
}

void Skeleton::setToSetupPose() {
    for (Bone& bone : _bones) {
        bone.x = bone.data->x;
        bone.y = bone.data->y;
        bone.rotation = bone.data->rotation;
        bone.scaleX = bone.data->scaleX;
        bone.scaleY = bone.data->scaleY;
    }
    for (size_t i = 0; i < _slots.size(); ++i) {
        _slots[i].color = _slots[i].data->color;
        setAttachment(int(i), _slots[i].data->attachment);
    }
}

void Skeleton::updateWorldTransform() {
    using engine::AffineTransform;
    // Scale, then rotation, then translation: with scale 2, no rotation and x = 10, a point at 1
    // lands on 12, where the reverse order would give 22.
    for (Bone& bone : _bones) {
        const AffineTransform local =
            AffineTransform::scaling(bone.scaleX, bone.scaleY)
                .then(AffineTransform::rotation(engine::degreesToRadians(bone.rotation)))
                .then(AffineTransform::translation(bone.x, bone.y));
        const int parent = bone.data->parent;
        bone.world = parent >= 0 ? local.then(_bones[size_t(parent)].world) : local;
    }
}

void Skeleton::setAttachment(int slot, const std::string& name) {
    if (slot < 0 || size_t(slot) >= _slots.size()) return;
    Slot& s = _slots[size_t(slot)];
    // Skips the lookup when nothing changes. A name that found no attachment earlier is looked up
    // again.
    if (s.attachmentName == name && (s.attachment || name.empty())) return;
    s.attachmentName = name;
    s.attachment = name.empty() ? nullptr : _data->findAttachment(slot, name);
}

const Bone* Skeleton::findBone(const std::string& name) const {
    const int i = _data->findBone(name);
    return i >= 0 ? &_bones[size_t(i)] : nullptr;
}

const Slot* Skeleton::findSlot(const std::string& name) const {
    const int i = _data->findSlot(name);
    return i >= 0 ? &_slots[size_t(i)] : nullptr;
}

}  // namespace skeleton
