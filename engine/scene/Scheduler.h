#pragma once
// The scheduler: per-frame updates and timed callbacks, ticked once per frame by the Director.
//
// Order of one tick:
//   1. the actions, all of them, before any update;
//   2. the per-frame updates, lower priority first (the play field's referee at -1 runs before the
//      scene and its characters at 0), equal priorities in the order they were scheduled;
//   3. the timed callbacks, in the order they were scheduled.
// A paused target is skipped.
//
// Changes made during a tick:
//   - Anything scheduled during a tick first runs on the next tick, so a delay of 0 means "next
//     frame"; this holds for an update scheduled from inside another node's update too.
//   - Anything unscheduled during a tick is not called afterwards, not even later in that tick.
//   - An update unscheduled and scheduled again (a character frozen, then activated) is a new
//     update: it stays at the back of its priority group from then on, and if its turn had not come
//     yet in this tick, it waits for the next one.
//   - scheduleUpdate for a target whose update is already scheduled at the same priority changes
//     nothing (one call per frame); at another priority it moves the update to the back of the new
//     priority's group, by the rule above when it happens during a tick.
// Removed entries are destroyed only once both lists are whole again, so the end of what a callback
// held (a node whose destructor unschedules more) may safely call back into the scheduler.

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/scene/Node.h"

namespace engine {

class Scheduler {
public:
    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    void update(float dt);

    // Per-frame update of a target; see the rules above for a target already scheduled.
    void scheduleUpdate(void* target, int priority, bool paused, std::function<void(float)> callback);
    void unscheduleUpdate(void* target);
    bool isUpdateScheduled(void* target) const;

    // A timed callback of a target under a key; scheduling a pending key replaces it.
    void schedule(ScheduleCallback callback, void* target, float interval, unsigned int repeat, float delay,
                  bool paused, const std::string& key);
    void unschedule(const std::string& key, void* target);
    bool isScheduled(const std::string& key, void* target) const;
    // Timed callbacks only; the per-frame update stays.
    void unscheduleAllTimersForTarget(void* target);
    // Everything of the target, and its paused state (a destroyed node).
    void unscheduleAllForTarget(void* target);
    void unscheduleAll();

    void pauseTarget(void* target);
    void resumeTarget(void* target);
    bool isTargetPaused(void* target) const;

    // The actions are stepped first in every tick, through this hook.
    void setActionTick(std::function<void(float)> tick) { _actionTick = std::move(tick); }

    size_t updateCount() const;
    size_t timerCount() const;

private:
    struct UpdateEntry {
        void* target;
        int priority;
        std::function<void(float)> callback;
        bool removed = false;
        unsigned long tickAdded;
        unsigned long order;
    };
    struct Timer {
        void* target;
        std::string key;
        ScheduleCallback callback;
        double interval;
        double delay;
        unsigned int repeat;
        unsigned int timesRun = 0;
        double elapsed = 0.0;
        bool removed = false;
        unsigned long tickAdded;
    };

    bool isPaused(void* target) const;
    void purge();

    std::vector<UpdateEntry*> _updates;  // kept sorted by (priority, order)
    std::vector<Timer*> _timers;
    std::unordered_map<void*, bool> _paused;
    std::function<void(float)> _actionTick;
    unsigned long _tick = 0;
    unsigned long _order = 0;
    bool _ticking = false;
    bool _needsPurge = false;
};

}  // namespace engine
