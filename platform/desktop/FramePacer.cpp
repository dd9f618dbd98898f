#include "FramePacer.h"

#include <cerrno>

namespace desktop {

namespace {
constexpr long long kNanosecondsPerSecond = 1000000000LL;

timespec monotonicNow() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now;
}

timespec addNanoseconds(timespec t, long long ns) {
    const long long total = static_cast<long long>(t.tv_nsec) + ns;
    t.tv_sec += static_cast<time_t>(total / kNanosecondsPerSecond);
    t.tv_nsec = static_cast<long>(total % kNanosecondsPerSecond);
    return t;
}

bool isBefore(const timespec& a, const timespec& b) {
    return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}
}  // namespace

FramePacer::FramePacer(long framesPerSecond)
    : _framesPerSecond(framesPerSecond > 0 ? framesPerSecond : 60), _runStart(monotonicNow()) {}

bool FramePacer::waitForNextFrame() {
    const timespec due = addNanoseconds(_runStart, _framesDue * kNanosecondsPerSecond / _framesPerSecond);
    if (!isBefore(monotonicNow(), due)) {
        _runStart = monotonicNow();
        _framesDue = 1;
        return false;
    }
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &due, nullptr) == EINTR) {
    }
    ++_framesDue;
    return true;
}

}  // namespace desktop
