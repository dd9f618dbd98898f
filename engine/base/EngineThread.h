#pragma once
// Work handed to the engine thread from other threads (the HTTP worker, a desktop service): it runs
// on the engine thread at the start of the next frame, in the order it was posted.

#include <functional>

namespace engine {

void runOnEngineThread(std::function<void()> task);
// Runs everything posted so far; the Director calls it once per frame. Tasks posted while it runs
// wait for the next frame.
void drainEngineThreadQueue();
// Number of tasks waiting.
size_t pendingEngineThreadTasks();

}  // namespace engine
