// Skeleton JSON as a character's rig is read, with the test atlas; a rig that reads is posed in its
// setup pose and in each animation, and played through the animation state for a few frames.

#include <algorithm>

#include "FuzzSupport.h"
#include "engine/base/Ref.h"
#include "skeleton/Animation.h"
#include "skeleton/AnimationState.h"
#include "skeleton/Atlas.h"
#include "skeleton/Skeleton.h"
#include "skeleton/SkeletonData.h"
#include "skeleton/SkeletonJson.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::setUpOnce();
    static skeleton::Atlas* atlas = [] {
        skeleton::Atlas* loaded =
            skeleton::Atlas::createWithFile(std::string(QUORRIDOR_FIXTURES_DIR) + "/skeleton/test.atlas");
        if (loaded) loaded->retain();
        return loaded;
    }();
    skeleton::SkeletonData* rig =
        skeleton::SkeletonJson::readSkeletonData(fuzzsupport::text(data, size), atlas, 1.0f, "fuzz.json");
    if (rig) {
        skeleton::Skeleton pose(rig);
        pose.setToSetupPose();
        pose.updateWorldTransform();
        const size_t count = std::min<size_t>(rig->animations.size(), 8);
        for (size_t i = 0; i < count; ++i) {
            const skeleton::Animation& animation = rig->animations[i];
            for (float time : {0.0f, 0.25f, 1.0f, 100.0f}) {
                animation.apply(pose, time);
                pose.updateWorldTransform();
            }
            skeleton::AnimationState state(rig);
            if (state.setAnimation(0, animation.name, true)) {
                for (int frame = 0; frame < 8; ++frame)
                    state.update(1.0 / 60.0 * (frame + 1),
                                 [](skeleton::EventType, const skeleton::TrackEntry*, const skeleton::Event*,
                                    int) { return true; });
            }
        }
    }
    engine::AutoreleasePool::getInstance()->drain();
    return 0;
}
