// The level solver's speed in states (move sequences played) a second, beside the headless play
// field's frames a second on the same level, and what a run would cost if every state were played
// again from the level's first frame instead of from the saved state it branches from.
//
//   solver_bench [LEVEL ...]     (default: 1 38 57 114)

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "GameRun.h"
#include "Search.h"
#include "engine/base/Log.h"

namespace {

using Clock = std::chrono::steady_clock;

double since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Frames a second of the level played untouched, started again each time it ends; launches excluded.
double playFramesPerSecond(const solver::Level& level, long frames) {
    long played = 0;
    double seconds = 0;
    while (played < frames) {
        solver::GameRun game(level);
        if (!game.ok()) return 0;
        const auto start = Clock::now();
        while (played < frames && game.outcome().empty() && game.frame() < 3600) {
            game.step();
            ++played;
        }
        seconds += since(start);
    }
    return played / seconds;
}

// Seconds to launch the level and take it down again.
double launchSeconds(const solver::Level& level, int times) {
    const auto start = Clock::now();
    for (int i = 0; i < times; ++i) {
        solver::GameRun game(level);
        game.step();
    }
    return since(start) / times;
}

}  // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    std::vector<int> levels;
    for (int i = 1; i < argc; ++i)
        levels.push_back(std::atoi(argv[i]));
    if (levels.empty()) levels = {1, 38, 57, 114};
    engine::setLogSink([](const std::string&) {});
    const solver::ScratchFiles files(QUORRIDOR_RESOURCES_DIR);
    if (!files.error().empty()) {
        std::fprintf(stderr, "solver_bench: %s\n", files.error().c_str());
        return 1;
    }
    const int cores = static_cast<int>(::sysconf(_SC_NPROCESSORS_ONLN));
    std::printf("%-6s %12s %9s | %-8s %6s %9s %8s %12s %9s | %s\n", "level", "play fps", "launch", "runs",
                "found", "seconds", "states", "states/s", "frames/s", "from the start, states/s");
    for (int number : levels) {
        solver::Level level;
        level.level = number;
        const double fps = playFramesPerSecond(level, 20000);
        const double launch = launchSeconds(level, 10);
        for (int jobs : {1, cores}) {
            solver::SearchOptions o;
            o.level = level;
            o.jobs = jobs;
            o.maxSeconds = jobs == 1 ? 120 : 60;
            const solver::SearchResult r = solver::search(o);
            const double statesPerSecond = r.seconds > 0 ? r.states / r.seconds : 0;
            // Each state played again from the first frame: a launch, then the frames of its prefix
            // and its own, on one core.
            const double framesPerState = r.states > 0 ? static_cast<double>(r.endFrames) / r.states : 0;
            const double fromStart = r.states > 0 ? 1.0 / (launch + framesPerState / fps) : 0;
            std::printf("%-6d %12.0f %7.1fms | %-8d %6s %9.2f %8ld %12.0f %9.0f | %.0f (one core)\n", number,
                        fps, launch * 1000, jobs, r.found ? "yes" : (r.timedOut ? "time" : "no"), r.seconds,
                        r.states, statesPerSecond, r.seconds > 0 ? r.frames / r.seconds : 0.0, fromStart);
        }
    }
    return 0;
}
