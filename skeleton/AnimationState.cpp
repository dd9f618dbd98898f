/*
 * Plays animation entries on one track and reports their progress through a callback. Calls that
 * change the track only edit _current and _queue and put start or end notices in _pending; update
 * delivers those first, then plays the elapsed time by repeatedly asking nextOccurrence for the
 * earliest event, completion or switch. After each notification update checks that the track still
 * holds the same entry, because handlers may change it. Entries are shared pointers, so a replaced
 * one stays alive until its notices are delivered. getPoseAnimation gives the animation and time
 * to show, falling back to the held pose on an empty track.
 */
#include "skeleton/AnimationState.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/base/Log.h"
#include "skeleton/Animation.h"
#include "skeleton/SkeletonData.h"

namespace skeleton {

namespace {

// Frame times are sums of float steps; a key this close to the frame's time counts as reached, so
// 30 steps of 1/60 s reach a key at 0.5 s.
constexpr double kEpsilon = 1e-5;
// Marks a candidate that cannot happen; nextOccurrence skips it however large the target is.
constexpr double kNever = std::numeric_limits<double>::infinity();
constexpr int kNotificationsPerUpdate = 10000;

// Gives getAnimationName something lasting to refer to when the entry has no animation.
const std::string kNoName;

}  // namespace

const std::string& TrackEntry::getAnimationName() const {
    return animation ? animation->name : kNoName;
}

AnimationState::AnimationState(const SkeletonData* data) : _data(data) {}

const Animation* AnimationState::find(int track, const std::string& name, const char* caller) const {
    if (track != 0) {
        engine::log("skeleton: %s(%d, \"%s\"): only track 0 exists", caller, track, name.c_str());
        return nullptr;
    }
    const Animation* animation = _data ? _data->findAnimation(name) : nullptr;
    if (!animation)
        engine::log("skeleton: %s: no animation \"%s\" in \"%s\"", caller, name.c_str(),
                    _data ? _data->name.c_str() : "?");
    return animation;
}

AnimationState::EntryPtr AnimationState::makeEntry(const Animation* animation, bool loop, float delay) const {
    auto entry = std::make_shared<TrackEntry>();
    entry->animation = animation;
    entry->loop = loop;
    // A negative or non-finite delay becomes 0, so the switch time stays finite and is not moved
    // before the end it is measured from.
    entry->delay = std::max(0.0f, std::isfinite(delay) ? delay : 0.0f);
    return entry;
}

TrackEntry* AnimationState::setAnimation(int track, const std::string& name, bool loop) {
    const Animation* animation = find(track, name, "setAnimation");
    if (!animation) return nullptr;
    _queue.clear();
    // This runs before the new entry is made current, so the old entry's end is queued ahead of
    // the new one's start.
    dropCurrent();
    _current = makeEntry(animation, loop, 0.0f);
    _pending.push_back({ANIMATION_START, _current});
    return _current.get();
}

TrackEntry* AnimationState::addAnimation(int track, const std::string& name, bool loop, float delay) {
    const Animation* animation = find(track, name, "addAnimation");
    if (!animation) return nullptr;
    EntryPtr entry = makeEntry(animation, loop, delay);
    // On an empty track there is no end to wait for, so the entry becomes current and its delay is
    // not waited out.
    if (!_current) {
        _current = entry;
        _pending.push_back({ANIMATION_START, _current});
        return entry.get();
    }
    _queue.push_back(entry);
    // Only the head of the queue has a switch time. Those of later entries are worked out when
    // they reach the head and the entry before them is current.
    if (_queue.size() == 1) updateSwitchTime();
    return entry.get();
}

TrackEntry* AnimationState::getCurrent(int track) const {
    return track == 0 ? _current.get() : nullptr;
}

bool AnimationState::hasQueuedAnimation(int track) const {
    return track == 0 && !_queue.empty();
}

void AnimationState::clearTracks() {
    clearTrack(0);
}

void AnimationState::clearTrack(int track) {
    if (track != 0) return;
    _queue.clear();
    dropCurrent();
}

void AnimationState::dropCurrent() {
    if (!_current) return;
    // Saves the pose while the entry is still at hand, so a cleared track goes on showing where it
    // stopped.
    holdPose(*_current);
    if (!_current->startDelivered) {
        // Nobody heard of it: it never played.
        const TrackEntry* gone = _current.get();
        // Removes the start that still waits in _pending, so that neither a start nor an end is
        // reported for this entry.
        _pending.erase(std::remove_if(_pending.begin(), _pending.end(),
                                      [gone](const Pending& p) { return p.entry.get() == gone; }),
                       _pending.end());
    } else if (!_current->endDelivered) {
        // The flag is set when the notice is queued, which keeps an entry from getting a second
        // end, for example when its own end handler replaces it.
        _current->endDelivered = true;
        _pending.push_back({ANIMATION_END, _current});
    }
    _current.reset();
}

void AnimationState::holdPose(const TrackEntry& entry) {
    _heldAnimation = entry.animation;
    const double d = entry.animation->duration;
    if (d <= 0.0)
        _heldTime = 0.0f;
    else if (entry.loop)
        _heldTime = float(std::fmod(entry.time, d));
    else
        _heldTime = float(std::min(entry.time, d));
}

void AnimationState::updateSwitchTime() {
    if (!_current || _queue.empty()) return;
    const double d = _current->animation->duration;
    // For a loop of 2 s with one loop done and a delay of 0.5, the switch falls at 2 * 2 + 0.5 =
    // 4.5 s. Queued from inside that first completion, loopsDone is already 1 and is used as it
    // is, giving 2.5 s.
    const double delay = _queue.front()->delay;
    // Queued while a loop's complete is being told, the loop in progress is the one just ended.
    const int loopsBefore = _current.get() == _completing ? _current->loopsDone : _current->loopsDone + 1;
    if (_current->loop)
        _switchAt = (d > kEpsilon ? double(loopsBefore) * d : 0.0) + delay;
    else
        _switchAt = d + delay;
}

const Animation* AnimationState::getPoseAnimation(float& time) const {
    if (!_current) {
        time = _heldTime;
        return _heldAnimation;
    }
    // With a duration of 2 and 5 s played, a looping entry shows 1 s and a non-looping one stays
    // at 2 s.
    const double d = _current->animation->duration;
    if (d <= 0.0)
        time = 0.0f;
    else if (_current->loop)
        time = float(std::fmod(_current->time, d));
    else
        time = float(std::min(_current->time, d));
    return _current->animation;
}

AnimationState::Occurrence AnimationState::nextOccurrence(const TrackEntry& entry, double target) const {
    const Animation& a = *entry.animation;
    const double d = a.duration;
    // A loop too short to measure is not counted in loops, as its completions would follow one
    // another without time passing.
    const bool loops = entry.loop && d > kEpsilon;
    const double base = loops ? double(entry.loopIndex) * d : 0.0;

    double tEvent = kNever;
    // Event times are relative to their loop: in the third loop of a 2 s animation, base is 4, so
    // an event at 0.5 falls at 4.5.
    if (entry.nextEvent < a.events.size()) tEvent = base + a.events[entry.nextEvent].time;
    double tComplete = kNever;
    if (loops)
        tComplete = base + d;
    else if (!entry.completed && !entry.loop)
        tComplete = d;
    double tSwitch = kNever;
    // A non-looping entry must complete before it can give way. With nothing queued, its switch at
    // d is what empties the track.
    if (!_queue.empty() && (entry.loop || entry.completed))
        tSwitch = _switchAt;
    else if (_queue.empty() && !entry.loop && entry.completed)
        tSwitch = d;

    // At equal times: the events of a loop, then its completion, then the switch; a switch due at
    // the start of a loop comes before that loop's events.
    struct Candidate {
        Kind kind;
        double time;
        int rank;
    };
    const Candidate candidates[3] = {
        {Kind::EVENT, tEvent, 1},
        {Kind::COMPLETE, tComplete, 2},
        {Kind::SWITCH, tSwitch, tSwitch <= base + kEpsilon ? 0 : 3},
    };
    const Candidate* best = nullptr;
    for (const Candidate& c : candidates) {
        if (c.time == kNever || c.time > target + kEpsilon) continue;
        // Times within kEpsilon count as equal and are settled by rank, so rounding cannot reorder
        // them.
        if (!best || c.time < best->time - kEpsilon ||
            (std::fabs(c.time - best->time) <= kEpsilon && c.rank < best->rank))
            best = &c;
    }
    if (!best) return {};
    return {best->kind, best->time};
}

bool AnimationState::deliverNow(const Deliver& deliver, EventType type, const EntryPtr& entry,
                                const Event* event, int loops) {
    // Immediate and pending notices share one budget per update. The message is logged only when
    // the count first reaches -1.
    if (--_budget < 0) {
        if (_budget == -1)
            engine::log("skeleton: notifications keep changing the track; stopped for this frame");
        return false;
    }
    if (!deliver(type, entry.get(), event, loops)) return false;
    // Notices caused by the handler just called go out before time moves on. False tells update to
    // stop.
    return flush(deliver);
}

bool AnimationState::flush(const Deliver& deliver) {
    while (!_pending.empty()) {
        if (--_budget < 0) {
            if (_budget == -1)
                engine::log("skeleton: notifications keep changing the track; stopped for this frame");
            return false;
        }
        // Copied and removed before delivery, because the handler may add to or erase from
        // _pending. The copy also keeps the entry alive.
        const Pending p = _pending.front();
        _pending.pop_front();
        // Set before the handler runs, so if that handler replaces the entry, dropCurrent knows
        // its start was heard and queues an end.
        if (p.type == ANIMATION_START) p.entry->startDelivered = true;
        if (!deliver(p.type, p.entry.get(), nullptr, 0)) return false;
    }
    return true;
}

void AnimationState::update(double delta, const Deliver& deliver) {
    _budget = kNotificationsPerUpdate;
    if (!flush(deliver)) return;
    // This extra reference keeps the entry alive when a handler takes it off the track, and lets
    // the checks below detect that.
    EntryPtr entry = _current;
    if (!entry) return;
    // The target is in the entry's own time. A negative delta counts as zero, so time does not run
    // backwards.
    double target = entry->time + std::max(0.0, delta);
    while (true) {
        const Occurrence occ = nextOccurrence(*entry, target);
        if (occ.kind == Kind::NONE) {
            entry->time = std::max(entry->time, target);
            return;
        }
        // Time moves to the occurrence before the handler runs. If delivery stops there, the next
        // update goes on from this point.
        entry->time = std::max(entry->time, occ.time);
        bool go = true;
        switch (occ.kind) {
            case Kind::EVENT: {
                // nextEvent advances before delivery, so an event whose handler stops the update
                // is not sent again.
                const EventKey& key = entry->animation->events[entry->nextEvent++];
                Event event;
                event.name = _data->events[size_t(key.event)].name;
                event.intValue = key.intValue;
                event.floatValue = key.floatValue;
                event.stringValue = key.stringValue;
                event.time = key.time;
                go = deliverNow(deliver, ANIMATION_EVENT, entry, &event, 0);
                break;
            }
            case Kind::COMPLETE:
                // The counters change before the notice, so the handler sees this completion
                // included, and nextOccurrence already looks at what follows.
                ++entry->loopsDone;
                if (entry->loop) {
                    ++entry->loopIndex;
                    entry->nextEvent = 0;
                } else {
                    entry->completed = true;
                }
                // Lets updateSwitchTime recognise an animation queued by this handler and use the
                // loop that has just ended.
                _completing = entry.get();
                go = deliverNow(deliver, ANIMATION_COMPLETE, entry, nullptr, entry->loopsDone);
                _completing = nullptr;
                break;
            case Kind::SWITCH: {
                // If delivery stopped at the end notice, the next update reaches this switch again
                // and must not repeat the end.
                if (!entry->endDelivered) {
                    entry->endDelivered = true;
                    go = deliverNow(deliver, ANIMATION_END, entry, nullptr, 0);
                }
                // The end handler may have paused delivery or changed the track; in both cases the
                // switch must not go on.
                if (!go || _current != entry) return;
                holdPose(*entry);
                // The handler may also have queued something, so the queue is looked at only now.
                // If it is empty, the held pose remains.
                if (_queue.empty()) {
                    _current.reset();
                    return;
                }
                EntryPtr next = _queue.front();
                _queue.pop_front();
                // The time past the switch point belongs to the new entry, so queued animations
                // keep exact timing.
                const double overshoot = std::max(0.0, target - occ.time);
                _current = next;
                // Needs the new current entry and the shortened queue, so it comes after both
                // changes and before a start handler can queue more.
                updateSwitchTime();
                next->startDelivered = true;
                go = deliverNow(deliver, ANIMATION_START, next, nullptr, 0);
                // The loop continues with the new entry, whose time starts at 0, so the overshoot
                // alone is its target.
                entry = next;
                target = overshoot;
                break;
            }
            case Kind::NONE:
                break;
        }
        // When a handler has put another entry on the track, the rest of this frame is dropped and
        // the new entry starts counting with the next update.
        if (!go || _current != entry) return;
    }
}

}  // namespace skeleton
