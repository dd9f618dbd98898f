#pragma once
// Holds the window's loop to exactly 60 frames a second: frame n of a run of frames is due at the
// run's start + n/60 s on the monotonic clock, and the loop sleeps until then in the kernel (woken
// within a fraction of a millisecond, which never adds up, since each frame has a time of its own),
// never spinning on the clock. A frame that ends late is not caught up: the run starts again from it.

#include <time.h>

namespace desktop {

class FramePacer {
public:
    explicit FramePacer(long framesPerSecond = 60);
    // Waits until the next frame is due; returns false (at once) when that time is already past.
    bool waitForNextFrame();

private:
    long _framesPerSecond;
    timespec _runStart{};
    long long _framesDue = 1;
};

}  // namespace desktop
