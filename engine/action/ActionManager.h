#pragma once
// Runs the actions of every node, once per frame, before the nodes' own updates.
//
// An action stopped from inside its own step (or its callback) is gone at once: getActionByTag no
// longer finds it. A callback may stop every action of its target or remove the target from the
// tree; the action and its target stay alive until the step returns. Actions added during a tick
// are first stepped on the next tick.
//
// Ending an action can end more (its release destroys a node whose destructor stops the actions of
// another): every walk over the running actions looks its entries up again after each call out, and
// an emptied entry leaves the lists before its target is released.

#include <cstddef>
#include <unordered_map>
#include <vector>

namespace engine {

class Action;
class Node;

class ActionManager {
public:
    ActionManager() = default;
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeAllActionsFromTarget(Node* target);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsByTag(int tag, Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    size_t getNumberOfRunningActions() const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    void removeAllActions();

    void update(float dt);

private:
    struct Entry {
        Node* target;
        std::vector<Action*> actions;  // retained
        bool paused = false;
    };
    Entry* find(const Node* target) const;
    void dropEntryIfEmpty(Entry* entry);
    void dropEmptyEntries();

    std::vector<Entry*> _entries;  // in order of first action
    std::unordered_map<const Node*, Entry*> _byTarget;
    int _ticking = 0;
    // Actions (re)started during the running tick: a kept action stopped and run again before its
    // turn is in the tick's snapshot, but its new run waits for the next tick.
    std::vector<const Action*> _startedDuringTick;
};

}  // namespace engine
