#include "engine/scene/Scheduler.h"

#include <algorithm>

namespace engine {

namespace {
// Float time steps of 1/60 s add up to a hair under the intended total; this keeps a 0.5 s timer
// firing on exactly its 30th frame.
constexpr double kTimeEpsilon = 1e-6;
}  // namespace

Scheduler::Scheduler() = default;

Scheduler::~Scheduler() {
    // Out of the lists first, for the same reason as in purge().
    std::vector<UpdateEntry*> updates;
    std::vector<Timer*> timers;
    updates.swap(_updates);
    timers.swap(_timers);
    for (UpdateEntry* e : updates)
        delete e;
    for (Timer* t : timers)
        delete t;
}

bool Scheduler::isPaused(void* target) const {
    auto it = _paused.find(target);
    return it != _paused.end() && it->second;
}

void Scheduler::update(float dt) {
    ++_tick;
    _ticking = true;
    if (_actionTick) _actionTick(dt);

    // Entries are only appended or marked removed during a tick; indices stay valid.
    for (size_t i = 0; i < _updates.size(); ++i) {
        UpdateEntry* e = _updates[i];
        if (e->removed || e->tickAdded == _tick || isPaused(e->target)) continue;
        auto callback = e->callback;  // the entry may be removed from inside
        callback(dt);
    }
    size_t timerCountAtStart = _timers.size();
    for (size_t i = 0; i < timerCountAtStart && i < _timers.size(); ++i) {
        Timer* t = _timers[i];
        if (t->removed || t->tickAdded == _tick || isPaused(t->target)) continue;
        t->elapsed += dt;
        double due = t->timesRun == 0 ? t->delay : t->interval;
        if (t->elapsed + kTimeEpsilon < due) continue;
        float firedDt = static_cast<float>(t->elapsed);
        t->elapsed = std::min(t->elapsed - due, t->interval);
        if (t->elapsed < 0.0) t->elapsed = 0.0;
        ++t->timesRun;
        bool last = t->repeat != Node::REPEAT_FOREVER && t->timesRun > t->repeat;
        auto callback = t->callback;
        if (last) {
            t->removed = true;
            _needsPurge = true;
        }
        callback(firedDt);
    }
    _ticking = false;
    if (_needsPurge) purge();
}

void Scheduler::purge() {
    // The removed entries leave both lists before any is destroyed: destroying a callback can end
    // whatever it holds (a node, whose end unschedules more), and that must find the lists whole.
    std::vector<UpdateEntry*> doneUpdates;
    std::vector<Timer*> doneTimers;
    auto keep = [](auto& list, auto& done) {
        auto end = std::stable_partition(list.begin(), list.end(), [](auto* e) { return !e->removed; });
        done.assign(end, list.end());
        list.erase(end, list.end());
    };
    keep(_updates, doneUpdates);
    keep(_timers, doneTimers);
    std::stable_sort(_updates.begin(), _updates.end(), [](UpdateEntry* a, UpdateEntry* b) {
        return a->priority < b->priority || (a->priority == b->priority && a->order < b->order);
    });
    _needsPurge = false;
    for (UpdateEntry* e : doneUpdates)
        delete e;
    for (Timer* t : doneTimers)
        delete t;
}

void Scheduler::scheduleUpdate(void* target, int priority, bool paused, std::function<void(float)> callback) {
    for (UpdateEntry* e : _updates) {
        if (e->target != target || e->removed) continue;
        if (e->priority == priority) return;
        // Another priority moves the update: it goes to the back of its new group, as if new.
        e->removed = true;
        _needsPurge = true;
        break;
    }
    if (!_paused.count(target)) _paused[target] = paused;
    auto* entry =
        new UpdateEntry{target, priority, std::move(callback), false, _ticking ? _tick : 0, ++_order};
    if (_ticking) {
        // Sorting now would move entries under the running loop; new entries wait at the end and are
        // put in place once the tick is over.
        _updates.push_back(entry);
        _needsPurge = true;
    } else {
        auto pos =
            std::upper_bound(_updates.begin(), _updates.end(), entry, [](UpdateEntry* a, UpdateEntry* b) {
                return a->priority < b->priority || (a->priority == b->priority && a->order < b->order);
            });
        _updates.insert(pos, entry);
        if (_needsPurge) purge();
    }
}

void Scheduler::unscheduleUpdate(void* target) {
    for (UpdateEntry* e : _updates) {
        if (e->target == target && !e->removed) {
            e->removed = true;
            _needsPurge = true;
        }
    }
    if (!_ticking && _needsPurge) purge();
}

bool Scheduler::isUpdateScheduled(void* target) const {
    for (UpdateEntry* e : _updates) {
        if (e->target == target && !e->removed) return true;
    }
    return false;
}

void Scheduler::schedule(ScheduleCallback callback, void* target, float interval, unsigned int repeat,
                         float delay, bool paused, const std::string& key) {
    if (!_paused.count(target)) _paused[target] = paused;
    for (Timer* t : _timers) {
        if (t->target == target && t->key == key && !t->removed) {
            t->callback = std::move(callback);
            t->interval = interval;
            t->repeat = repeat;
            t->delay = delay;
            t->timesRun = 0;
            t->elapsed = 0.0;
            t->tickAdded = _ticking ? _tick : 0;
            return;
        }
    }
    _timers.push_back(new Timer{target, key, std::move(callback), std::max(0.0f, interval),
                                std::max(0.0f, delay), repeat, 0, 0.0, false, _ticking ? _tick : 0});
}

void Scheduler::unschedule(const std::string& key, void* target) {
    for (Timer* t : _timers) {
        if (t->target == target && t->key == key && !t->removed) {
            t->removed = true;
            _needsPurge = true;
        }
    }
    if (!_ticking && _needsPurge) purge();
}

bool Scheduler::isScheduled(const std::string& key, void* target) const {
    for (Timer* t : _timers) {
        if (t->target == target && t->key == key && !t->removed) return true;
    }
    return false;
}

void Scheduler::unscheduleAllTimersForTarget(void* target) {
    for (Timer* t : _timers) {
        if (t->target == target && !t->removed) {
            t->removed = true;
            _needsPurge = true;
        }
    }
    if (!_ticking && _needsPurge) purge();
}

void Scheduler::unscheduleAllForTarget(void* target) {
    for (Timer* t : _timers) {
        if (t->target == target && !t->removed) {
            t->removed = true;
            _needsPurge = true;
        }
    }
    for (UpdateEntry* e : _updates) {
        if (e->target == target && !e->removed) {
            e->removed = true;
            _needsPurge = true;
        }
    }
    _paused.erase(target);
    if (!_ticking && _needsPurge) purge();
}

void Scheduler::unscheduleAll() {
    for (Timer* t : _timers)
        t->removed = true;
    for (UpdateEntry* e : _updates)
        e->removed = true;
    _needsPurge = true;
    _paused.clear();
    if (!_ticking) purge();
}

void Scheduler::pauseTarget(void* target) {
    _paused[target] = true;
}
void Scheduler::resumeTarget(void* target) {
    _paused[target] = false;
}
bool Scheduler::isTargetPaused(void* target) const {
    return isPaused(target);
}

size_t Scheduler::updateCount() const {
    return std::count_if(_updates.begin(), _updates.end(), [](UpdateEntry* e) { return !e->removed; });
}
size_t Scheduler::timerCount() const {
    return std::count_if(_timers.begin(), _timers.end(), [](Timer* t) { return !t->removed; });
}

}  // namespace engine
