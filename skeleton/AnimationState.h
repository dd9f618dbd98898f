#pragma once
// Which animation a view plays and what it tells its listener: track 0 with a current entry and a
// queue, advanced by update(), producing start, end, complete and named-event notifications.
//
// Rules (the view's header repeats them for its users):
// - setAnimation replaces the current entry at once and drops the queue. addAnimation queues: the
//   entry starts when the current one ends (a looping one at the end of the loop in progress; queued
//   from the complete of a loop, at the end of that loop), at once on an empty track, and at once
//   behind a non-looping one that has already completed.
// - A non-looping animation that completes with nothing queued leaves the track empty (so it
//   reads as playing nothing); the skeleton keeps the last pose it showed.
// - Notifications are delivered only inside update(): first those caused by calls made since the
//   last update (in call order), then those of the time that passes, in time order. An entry that
//   was replaced before any update delivered its start never played: it gets no notification.
// - During complete and end of an entry that finished by itself, the track still holds it; the
//   queued entry becomes current right after its end, and its start is delivered with it current.
//   The end of an entry replaced by setAnimation or clearTracks arrives with the replacement (or
//   nothing) already on the track.
// - A handler may set, queue or clear from inside a notification. An entry plays time from the first
//   update after it was set; set by a handler while an update plays time, the rest of that frame is
//   not played on the replaced entry, and the new one counts from the next update. When the deliver
//   function answers false (the view was paused), delivery stops at once and time stops at that
//   notification; the rest follows when updates resume.

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace skeleton {

struct Animation;
class SkeletonData;

enum EventType : int { ANIMATION_START = 0, ANIMATION_END = 1, ANIMATION_COMPLETE = 2, ANIMATION_EVENT = 3 };

// A named event as fired by an animation key.
struct Event {
    std::string name;
    int intValue = 0;
    float floatValue = 0.0f;
    std::string stringValue;
    float time = 0.0f;  // seconds into the animation
};

// One animation on a track (current or queued).
struct TrackEntry {
    const Animation* animation = nullptr;
    bool loop = false;
    float delay = 0.0f;
    double time = 0.0;  // seconds played since it started, not wrapped
    int loopsDone = 0;  // completions so far

    const std::string& getAnimationName() const;

    // Bookkeeping of the state machine.
    int loopIndex = 0;     // the loop being played (looping entries)
    size_t nextEvent = 0;  // the next event key of that loop
    bool completed = false;
    bool startDelivered = false;
    bool endDelivered = false;
};

class AnimationState {
public:
    // Called for each notification; returns false to stop delivering for this update.
    using Deliver =
        std::function<bool(EventType type, const TrackEntry* entry, const Event* event, int loopCount)>;

    explicit AnimationState(const SkeletonData* data);

    // Only track 0 exists. Unknown names (or another track) log and return null, changing nothing.
    // The entry pointer is valid while the entry is current or queued.
    TrackEntry* setAnimation(int track, const std::string& name, bool loop);
    TrackEntry* addAnimation(int track, const std::string& name, bool loop, float delay);
    TrackEntry* getCurrent(int track) const;
    // True while an animation waits behind the current one on that track.
    bool hasQueuedAnimation(int track) const;
    void clearTracks();
    void clearTrack(int track);

    void update(double delta, const Deliver& deliver);

    // What the pose shows: the current entry at its wrapped time, or else the last animation the
    // track played at the time it left; null (setup pose) when nothing has played.
    const Animation* getPoseAnimation(float& time) const;

private:
    using EntryPtr = std::shared_ptr<TrackEntry>;
    struct Pending {
        EventType type;
        EntryPtr entry;
    };
    enum class Kind { NONE, EVENT, COMPLETE, SWITCH };
    struct Occurrence {
        Kind kind = Kind::NONE;
        double time = 0.0;
    };

    const Animation* find(int track, const std::string& name, const char* caller) const;
    EntryPtr makeEntry(const Animation* animation, bool loop, float delay) const;
    // Takes the current entry off the track (end notification when its start was heard).
    void dropCurrent();
    void updateSwitchTime();
    Occurrence nextOccurrence(const TrackEntry& entry, double target) const;
    bool deliverNow(const Deliver& deliver, EventType type, const EntryPtr& entry, const Event* event,
                    int loops);
    bool flush(const Deliver& deliver);
    void holdPose(const TrackEntry& entry);

    const SkeletonData* _data;
    EntryPtr _current;
    std::deque<EntryPtr> _queue;
    double _switchAt = 0.0;  // in the current entry's time: when the queue's head takes over
    std::deque<Pending> _pending;
    const Animation* _heldAnimation = nullptr;
    float _heldTime = 0.0f;
    int _budget = 0;  // notifications left in this update; stops handlers that ping-pong forever
    const TrackEntry* _completing = nullptr;  // the entry whose complete is being delivered
};

}  // namespace skeleton
