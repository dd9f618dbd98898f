#pragma once
// One named animation: keyed timelines for bones (rotate, translate, scale) and slots (attachment,
// colour), and the named events it fires. Applying it at a time sets a pose on a Skeleton.

#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "skeleton/Curve.h"

namespace skeleton {

class Skeleton;

// Each key's curve shapes the way from it to the next key.
struct RotateKey {
    float time = 0.0f;
    float angle = 0.0f;  // degrees added to the setup rotation
    Curve curve;
};
struct VectorKey {
    float time = 0.0f;
    float x = 0.0f, y = 0.0f;  // added to the setup position, or multiplying the setup scale
    Curve curve;
};
struct ColorKey {
    float time = 0.0f;
    engine::Color4F color;
    Curve curve;
};
struct AttachmentKey {
    float time = 0.0f;
    std::string name;  // empty: no attachment
};
struct EventKey {
    float time = 0.0f;
    int event = 0;  // index into the skeleton data's events
    int intValue = 0;
    float floatValue = 0.0f;
    std::string stringValue;
};

struct BoneTimelines {
    int bone = 0;
    std::vector<RotateKey> rotate;
    std::vector<VectorKey> translate;
    std::vector<VectorKey> scale;
};
struct SlotTimelines {
    int slot = 0;
    std::vector<AttachmentKey> attachment;
    std::vector<ColorKey> color;
};

struct Animation {
    std::string name;
    float duration = 0.0f;  // the time of the last key of any timeline or event
    std::vector<BoneTimelines> bones;
    std::vector<SlotTimelines> slots;
    std::vector<EventKey> events;  // sorted by time, file order among equal times

    // Sets the keyed values at `time` (seconds into the animation, already wrapped or clamped)
    // over the skeleton's current values. Before a timeline's first key it leaves the value alone.
    void apply(Skeleton& skeleton, float time) const;
};

}  // namespace skeleton
