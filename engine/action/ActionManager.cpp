/*
 * Keeps the running actions grouped by target node and steps them by elapsed time. Each target
 * with actions has one heap-allocated entry, reachable through both a list, which gives the order,
 * and a map, which gives the lookup; the two change together. The manager holds one reference on
 * each listed action and one on each entry's target. A tick steps a retained snapshot, so actions
 * may add or remove others meanwhile, and entries emptied during it are swept once the outermost
 * tick ends.
 */
#include "engine/action/ActionManager.h"

#include <algorithm>

#include "engine/action/Action.h"
#include "engine/scene/Node.h"

namespace engine {

ActionManager::~ActionManager() {
    removeAllActions();
}

ActionManager::Entry* ActionManager::find(const Node* target) const {
    auto it = _byTarget.find(target);
    return it == _byTarget.end() ? nullptr : it->second;
}

// The paused argument counts only when this call creates the target's entry; an existing entry
// keeps its own flag. An action already listed for the target is neither retained nor started a
// second time.
void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    Entry* entry = find(target);
    if (!entry) {
        entry = new Entry{target, {}, paused};
        target->retain();  // a node with running actions stays alive until they end
        _entries.push_back(entry);
        _byTarget[target] = entry;
    }
    if (std::find(entry->actions.begin(), entry->actions.end(), action) != entry->actions.end()) return;
    action->retain();
    entry->actions.push_back(action);
    if (_ticking) _startedDuringTick.push_back(action);
    // Starting comes last: the action is already listed and retained, and the entry is not read
    // again afterwards.
    action->startWithTarget(target);
}

// During a tick an emptied entry stays listed and keeps its target retained until the sweep. An
// action added to that target in the meantime joins the same entry and its paused flag.
void ActionManager::dropEntryIfEmpty(Entry* entry) {
    if (!entry->actions.empty() || _ticking) return;
    _byTarget.erase(entry->target);
    _entries.erase(std::find(_entries.begin(), _entries.end(), entry));
    // The pointer is copied out because the entry is deleted first; the release may destroy the
    // node.
    Node* target = entry->target;
    delete entry;
    target->release();
}

void ActionManager::dropEmptyEntries() {
    // Out of both lists before any target is released: releasing one may destroy it, and its
    // destructor may stop the actions of another target whose entry is in this same batch.
    std::vector<Entry*> empty;
    for (Entry* entry : _entries) {
        if (entry->actions.empty()) {
            empty.push_back(entry);
            _byTarget.erase(entry->target);
        }
    }
    if (empty.empty()) return;
    _entries.erase(
        std::remove_if(_entries.begin(), _entries.end(), [](Entry* entry) { return entry->actions.empty(); }),
        _entries.end());
    for (Entry* entry : empty) {
        Node* target = entry->target;
        delete entry;
        target->release();
    }
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    Node* target = action->getOriginalTarget();
    Entry* entry = find(target);
    if (!entry) return;
    auto it = std::find(entry->actions.begin(), entry->actions.end(), action);
    if (it == entry->actions.end()) return;
    // Unlisted before stop() runs, so a lookup made from inside that call no longer finds the
    // action.
    entry->actions.erase(it);
    action->stop();
    action->release();
    dropEntryIfEmpty(entry);
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Entry* entry = find(target);
    if (!entry) return;
    std::vector<Action*> actions;
    // The swap empties the entry in one step and leaves the actions in a local list that later
    // changes to the manager cannot touch.
    actions.swap(entry->actions);
    // Dropping the entry gives up its reference on the target, so this extra one keeps the node
    // alive while its actions are stopped.
    target->retain();
    dropEntryIfEmpty(entry);
    for (Action* action : actions) {
        action->stop();
        action->release();
    }
    target->release();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    if (Action* action = getActionByTag(tag, target)) removeAction(action);
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    // Each pass searches afresh because a removal changes the list. With tags 7, 3, 7 and tag 7
    // asked for, two passes remove and the third search ends the loop.
    while (Action* action = getActionByTag(tag, target))
        removeAction(action);
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    Entry* entry = find(target);
    if (!entry) return nullptr;
    for (Action* action : entry->actions) {
        if (action->getTag() == tag) return action;
    }
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    Entry* entry = find(target);
    return entry ? entry->actions.size() : 0;
}

size_t ActionManager::getNumberOfRunningActions() const {
    size_t n = 0;
    for (Entry* entry : _entries)
        n += entry->actions.size();
    return n;
}

void ActionManager::pauseTarget(Node* target) {
    // The flag lives in the entry, so pausing a target that has no entry leaves no trace for
    // actions added later.
    if (Entry* entry = find(target)) entry->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Entry* entry = find(target)) entry->paused = false;
}

void ActionManager::removeAllActions() {
    // By target, not by entry: ending one target's actions can end another's entry (an action's end
    // destroys a node whose destructor stops the actions of a third), so an entry is looked up again
    // each time and never read after its target's actions are gone.
    std::vector<Node*> targets;
    targets.reserve(_entries.size());
    for (Entry* entry : _entries) {
        entry->target->retain();
        targets.push_back(entry->target);
    }
    for (Node* target : targets)
        removeAllActionsFromTarget(target);
    // These references are given back only after the whole walk, so no pointer in the list dangles
    // while other targets are being ended.
    for (Node* target : targets)
        target->release();
}

void ActionManager::update(float dt) {
    // Work on a snapshot: actions added now wait for the next tick, removed ones are skipped.
    struct Item {
        Node* target;
        Action* action;
    };
    std::vector<Item> items;
    items.reserve(_entries.size());
    for (Entry* entry : _entries) {
        // Actions of a paused target never enter the snapshot, so a target resumed in mid-tick is
        // stepped from the next tick on.
        if (entry->paused) continue;
        for (Action* action : entry->actions) {
            action->retain();
            // The target is retained once per action, so three actions take three references,
            // matched one by one in the closing loop.
            entry->target->retain();
            items.push_back({entry->target, action});
        }
    }
    // A counter rather than a flag: an update called from inside a step leaves the sweep to the
    // outer one.
    ++_ticking;
    for (const Item& item : items) {
        Entry* entry = find(item.target);
        // Checked for each item, since an earlier step in this tick may have paused the target.
        if (!entry || entry->paused) continue;
        auto running = [&] {
            Entry* e = find(item.target);
            return e && std::find(e->actions.begin(), e->actions.end(), item.action) != e->actions.end();
        };
        if (!running()) continue;
        if (std::find(_startedDuringTick.begin(), _startedDuringTick.end(), item.action) !=
            _startedDuringTick.end())
            continue;
        item.action->step(dt);
        // A step may have removed its own action, so the list is consulted again before a finished
        // action is removed.
        if (running() && item.action->isDone()) removeAction(item.action);
    }
    --_ticking;
    if (!_ticking) {
        _startedDuringTick.clear();
        dropEmptyEntries();
    }
    for (const Item& item : items) {
        item.action->release();
        item.target->release();
    }
}

}  // namespace engine
