/*
 * Turns keyed timelines into a pose at one moment. For each timeline, keyAt finds the last key
 * reached; if another key follows, progress gives the curved fraction of the way to it and the two
 * values are blended, while attachments switch without blending. Bone values are combined with the
 * setup values in bone.data, so repeated calls do not accumulate. Keys must be sorted by time, and
 * bone and slot numbers must be valid indices into the skeleton.
 */
#include "skeleton/Animation.h"

#include <cmath>

#include "skeleton/Skeleton.h"
#include "skeleton/SkeletonData.h"

namespace skeleton {

namespace {

// Angles are kept in -180..180 so a key pair turns the short way round.
float wrapDegrees(float degrees) {
    // fmod keeps the sign and leaves less than a full turn, so one correction is enough: 350
    // becomes -10 and -200 becomes 160.
    float d = std::fmod(degrees, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d < -180.0f) d += 360.0f;
    return d;
}

// The index of the last key at or before `time`, or -1 before the first key.
template <typename Key>
int keyAt(const std::vector<Key>& keys, float time) {
    // The scan stops at the first later key, which relies on sorted times. Among keys with equal
    // times the last one wins.
    int found = -1;
    for (size_t i = 0; i < keys.size() && keys[i].time <= time; ++i)
        found = int(i);
    return found;
}

// How far from key i to key i+1 the time is, shaped by key i's curve.
template <typename Key>
float progress(const std::vector<Key>& keys, int i, float time) {
    // Key i+1 must exist; apply checks this before calling.
    const Key& a = keys[size_t(i)];
    const Key& b = keys[size_t(i) + 1];
    const float span = b.time - a.time;
    // A span of zero counts as fully passed, which avoids dividing by zero.
    const float percent = span > 0.0f ? (time - a.time) / span : 1.0f;
    return a.curve.apply(percent);
}

float lerp(float a, float b, float t) {
    return a + (b - a) * t;
}

}  // namespace

void Animation::apply(Skeleton& skeleton, float time) const {
    auto& bonesOut = skeleton.getBones();
    for (const BoneTimelines& tl : bones) {
        Bone& bone = bonesOut[size_t(tl.bone)];
        int i = keyAt(tl.rotate, time);
        if (i >= 0) {
            float angle = tl.rotate[size_t(i)].angle;
            if (size_t(i) + 1 < tl.rotate.size()) {
                // From 170 to -170 the raw difference is -340, wrapped to 20, so halfway gives 180
                // and not 0.
                const float change = wrapDegrees(tl.rotate[size_t(i) + 1].angle - angle);
                angle += change * progress(tl.rotate, i, time);
            }
            bone.rotation = wrapDegrees(bone.data->rotation + angle);
        }
        i = keyAt(tl.translate, time);
        if (i >= 0) {
            float x = tl.translate[size_t(i)].x, y = tl.translate[size_t(i)].y;
            if (size_t(i) + 1 < tl.translate.size()) {
                const float t = progress(tl.translate, i, time);
                x = lerp(x, tl.translate[size_t(i) + 1].x, t);
                y = lerp(y, tl.translate[size_t(i) + 1].y, t);
            }
            bone.x = bone.data->x + x;
            bone.y = bone.data->y + y;
        }
        i = keyAt(tl.scale, time);
        if (i >= 0) {
            float x = tl.scale[size_t(i)].x, y = tl.scale[size_t(i)].y;
            if (size_t(i) + 1 < tl.scale.size()) {
                const float t = progress(tl.scale, i, time);
                x = lerp(x, tl.scale[size_t(i) + 1].x, t);
                y = lerp(y, tl.scale[size_t(i) + 1].y, t);
            }
            // Scale keys multiply: a setup scale of 2 with a key of 1.5 gives 3.
            bone.scaleX = bone.data->scaleX * x;
            bone.scaleY = bone.data->scaleY * y;
        }
    }
    auto& slotsOut = skeleton.getSlots();
    for (const SlotTimelines& tl : slots) {
        int i = keyAt(tl.attachment, time);
        if (i >= 0) skeleton.setAttachment(tl.slot, tl.attachment[size_t(i)].name);
        i = keyAt(tl.color, time);
        if (i >= 0) {
            engine::Color4F c = tl.color[size_t(i)].color;
            if (size_t(i) + 1 < tl.color.size()) {
                const engine::Color4F& n = tl.color[size_t(i) + 1].color;
                const float t = progress(tl.color, i, time);
                c = engine::Color4F(lerp(c.r, n.r, t), lerp(c.g, n.g, t), lerp(c.b, n.b, t),
                                    lerp(c.a, n.a, t));
            }
            // Unlike bone values, the keyed colour replaces the slot's colour and is not combined
            // with a setup colour.
            slotsOut[size_t(tl.slot)].color = c;
        }
    }
}

}  // namespace skeleton
