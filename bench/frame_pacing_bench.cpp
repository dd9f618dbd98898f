// What holding the window's loop to 60 frames a second costs: the CPU the waiting itself takes
// (thread CPU over the frames, as a share of one core) and how well the frames keep time (the mean
// frame period and the latest a frame began after its due time), for the game's FramePacer (sleeps
// in the kernel until the frame is due) beside the loop it replaced (SDL_Delay of the whole
// milliseconds left, then spinning on the performance counter for the rest). Each frame does 4 ms
// of busy work first, as a frame of play would. No display needed.

#include <SDL.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "platform/desktop/FramePacer.h"

namespace {

constexpr int kFrames = 180;
constexpr double kWorkMs = 4.0;

using Clock = std::chrono::steady_clock;

double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) * 1e-6;
}

void work() {
    const double until = threadCpuMs() + kWorkMs;
    while (threadCpuMs() < until) {
    }
}

struct Figures {
    double waitCpuShare, meanPeriodMs, worstLateMs;
};

template <typename Wait>
Figures run(Wait&& wait) {
    double waitCpu = 0, worstLate = 0;
    const Clock::time_point start = Clock::now();
    for (int f = 0; f < kFrames; ++f) {
        const double late =
            std::chrono::duration<double, std::milli>(Clock::now() - start).count() - f * 1000.0 / 60.0;
        if (f > 0) worstLate = std::max(worstLate, late);
        work();
        const double before = threadCpuMs();
        wait();
        waitCpu += threadCpuMs() - before;
    }
    const double total = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    return {waitCpu / total, total / kFrames, worstLate};
}

}  // namespace

int main() {
    if (SDL_Init(SDL_INIT_TIMER) != 0) {
        std::fprintf(stderr, "frame pacing bench: %s\n", SDL_GetError());
        return 1;
    }
    // The loop as it was: whole milliseconds slept, the rest spun away.
    const Uint64 frequency = SDL_GetPerformanceFrequency();
    const Uint64 period = frequency / 60;
    Uint64 deadline = SDL_GetPerformanceCounter() + period;
    const Figures spin = run([&] {
        Uint64 now = SDL_GetPerformanceCounter();
        if (now < deadline) {
            SDL_Delay(static_cast<Uint32>((deadline - now) * 1000 / frequency));
            while (SDL_GetPerformanceCounter() < deadline) {
            }
            deadline += period;
        } else {
            deadline = now + period;
        }
    });
    desktop::FramePacer pacer(60);
    const Figures sleep = run([&] { pacer.waitForNextFrame(); });
    std::printf("frame pacing at 60 frames a second, %d frames of %.0f ms work each\n", kFrames, kWorkMs);
    auto line = [](const char* name, const Figures& f) {
        std::printf("  %-28s waiting takes %5.2f %% of a core, mean frame %.3f ms, latest start %.3f ms\n",
                    name, f.waitCpuShare * 100.0, f.meanPeriodMs, f.worstLateMs);
    };
    line("sleep then spin (before)", spin);
    line("FramePacer (kernel sleep)", sleep);
    SDL_Quit();
    return 0;
}
