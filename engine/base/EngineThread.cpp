/*
 * Holds posted tasks in one vector behind one mutex; posting appends to it and draining takes out
 * the whole batch.
 */
#include "engine/base/EngineThread.h"

#include <mutex>
#include <vector>

namespace engine {

namespace {
std::mutex& queueMutex() {
    static std::mutex m;
    return m;
}
std::vector<std::function<void()>>& queue() {
    static std::vector<std::function<void()>> q;
    return q;
}
}  // namespace

void runOnEngineThread(std::function<void()> task) {
    std::lock_guard<std::mutex> lock(queueMutex());
    queue().push_back(std::move(task));
}

void drainEngineThreadQueue() {
    std::vector<std::function<void()>> tasks;
    {
        std::lock_guard<std::mutex> lock(queueMutex());
        // The tasks run after the lock is released, so a task may itself call runOnEngineThread
        // without deadlocking.
        tasks.swap(queue());
    }
    for (auto& task : tasks)
        task();
}

size_t pendingEngineThreadTasks() {
    std::lock_guard<std::mutex> lock(queueMutex());
    return queue().size();
}

}  // namespace engine
