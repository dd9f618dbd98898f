#pragma once
// A skeletal-animation view: a node that plays the animations of one skeleton file on track 0 and
// draws its slots as textured quads. The characters have two of these each and the menu hero one.
//
// Time and pausing. The view advances only in its own per-frame update, which it schedules when it
// is made (and which, like any node's, waits while the node is not running). unscheduleUpdate()
// pauses it: the pose freezes but is still drawn, and no notification arrives; scheduleUpdate()
// resumes it. Time is kept in double precision, so at the fixed step of 1/60 s an animation of 0.5 s
// set before frame 1 completes on frame 30 and an event keyed at 0.2 s fires on frame 12. The pose
// is computed only when it is drawn or read, so views nobody draws (hidden, or headless with a renderer
// that discards what it is given) cost only their timing.
//
// Track 0 (the only one):
// - setAnimation replaces the current animation at once and drops anything queued.
// - addAnimation (delay 0) queues: it starts when the current animation ends; a looping one ends at
//   the end of the loop in progress (queued from a loop's complete handler: the loop just ended, so
//   at once). On an empty track it starts at once; behind a non-looping animation that has already
//   completed it starts at once.
// - A non-looping animation that completes with nothing queued leaves the track empty: getCurrent
//   gives null and getCurrentAnimationName "", so "plays X" reads false for every X. The skeleton
//   keeps the last pose it showed.
// - Unknown animation names (and other tracks) log and return null; nothing changes.
//
// Notifications. The listener gets (view, track, type, event, loop count) with type 0 start, 1 end,
// 2 complete (loop count = loops done so far; for a looping animation at the end of every loop) and
// 3 named event (the event, loop count 0); event is null for types 0 to 2. They are delivered only
// during the view's update: first those caused by calls made since the last update, then those of
// the time that passes, in time order. getCurrent() inside a handler is the track as it stands:
// - during complete and end of an animation that finished by itself it is still that animation;
// - during start it is the animation that started;
// - the end of an animation replaced by setAnimation or clearTracks arrives with the replacement
//   already current; an animation replaced before any update delivered its start never played and
//   gets no notification at all.
// From inside a handler it is safe to set, queue or clear animations, pause (unscheduleUpdate: the
// remaining notifications of that frame wait for the resumption), hide the view, run actions on
// it, remove it from its parent, or install another listener. An animation set by a handler while
// the update plays time starts counting from the next update.
//
// A missing or malformed file gives an inert view: it logs once (per file), draws nothing, plays
// nothing, never notifies and never crashes. User data and user object are the node's own.

#include <functional>
#include <memory>
#include <string>

#include "engine/render/Types.h"
#include "engine/scene/Node.h"
#include "skeleton/AnimationState.h"
#include "skeleton/Skeleton.h"

namespace skeleton {

class SkeletonData;

class SkeletonAnimation : public engine::Node {
public:
    using Listener = std::function<void(SkeletonAnimation* view, int trackIndex, int type, const Event* event,
                                        int loopCount)>;

    // Files are found through the search paths; the data is shared through SkeletonDataCache.
    static SkeletonAnimation* createWithFile(const std::string& jsonFile, const std::string& atlasFile,
                                             float scale = 1.0f);
    // A view of data already loaded; null data gives an inert view.
    static SkeletonAnimation* createWithData(SkeletonData* data);
    ~SkeletonAnimation() override;

    // False for an inert view.
    bool isLoaded() const { return _data != nullptr; }
    SkeletonData* getSkeletonData() const { return _data; }

    TrackEntry* setAnimation(int trackIndex, const std::string& name, bool loop);
    TrackEntry* addAnimation(int trackIndex, const std::string& name, bool loop, float delay = 0.0f);
    TrackEntry* getCurrent(int trackIndex = 0) const;
    // The current animation's name, "" on an empty track.
    std::string getCurrentAnimationName(int trackIndex = 0) const;
    // True while an animation is queued behind the current one (it starts when that one ends).
    bool hasQueuedAnimation(int trackIndex = 0) const;
    void clearTracks();
    void clearTrack(int trackIndex = 0);

    // Multiplies the time each update plays (negative counts as 0).
    void setTimeScale(float scale) { _timeScale = scale > 0.0f ? scale : 0.0f; }
    float getTimeScale() const { return _timeScale; }

    void setAnimationListener(Listener listener) { _listener = std::move(listener); }

    // The posed bone or slot of that name (pose brought up to date), or null.
    const Bone* findBone(const std::string& name);
    const Slot* findSlot(const std::string& name);

    void setBlendFunc(const engine::BlendFunc& blend) { _blend = blend; }

    void update(float dt) override;
    void draw(engine::Renderer* renderer, const engine::AffineTransform& transform, uint32_t flags) override;
    std::string getDescription() const override { return "SkeletonAnimation"; }

protected:
    SkeletonAnimation() = default;
    bool initWithData(SkeletonData* data);
    void refreshPose();

private:
    SkeletonData* _data = nullptr;  // retained
    std::unique_ptr<Skeleton> _skeleton;
    std::unique_ptr<AnimationState> _state;
    Listener _listener;
    float _timeScale = 1.0f;
    bool _poseDirty = true;
    engine::BlendFunc _blend = engine::BlendFunc::ALPHA_NON_PREMULTIPLIED;
};

}  // namespace skeleton
