#include "RandomPlays.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>

#include "Search.h"

namespace solver {

namespace {

constexpr int kMostRandomMoves = 3;

// SplitMix64: small, fast, and the same on every machine; one stream a play.
class Generator {
public:
    Generator(uint64_t seed, int play)
        : _state(seed * 0x9E3779B97F4A7C15ULL + static_cast<uint64_t>(play) + 1) {}
    uint64_t next() {
        uint64_t z = (_state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // A whole number from 0 to n - 1 (n > 0).
    long below(long n) { return static_cast<long>(next() % static_cast<uint64_t>(n)); }

private:
    uint64_t _state;
};

// What a play tells the process that started it.
struct Verdict {
    int number = 0;
    int won = 0;
    int count = 0;
    Move moves[kMostRandomMoves];
};
static_assert(sizeof(Verdict) < PIPE_BUF, "a verdict is written in one piece");

// The frame the level ends on with no move; -1 when it does not end within `maxFrames`.
long untouchedEnd(const Level& level, long maxFrames) {
    GameRun game(level);
    if (!game.ok()) return -1;
    while (game.frame() < maxFrames) {
        game.step();
        if (!game.outcome().empty()) return game.frame() - 1;
    }
    return -1;
}

// One random play, in a copy of the process whose level has been launched and never played.
[[noreturn]] void play(GameRun& game, int number, uint64_t seed, long horizon, long maxFrames, int out) {
    Generator draw(seed, number);
    std::vector<long> moments(static_cast<size_t>(1 + draw.below(kMostRandomMoves)));
    for (long& moment : moments)
        moment = 1 + draw.below(horizon);
    std::sort(moments.begin(), moments.end());
    std::vector<Move> kinds;
    Verdict verdict;
    verdict.number = number;
    long notBefore = 1;  // a finger makes one move at a time
    size_t next = 0;
    while (game.frame() < maxFrames && game.outcome().empty()) {
        const long f = game.frame();
        if (f == 1) kinds = moveKinds(game);
        if (f >= 1 && next < moments.size() && f >= std::max(moments[next], notBefore)) {
            // Of the moves the game would take now, one at random; when there is none, the player
            // tries again on the next frame.
            std::vector<Move> now;
            for (const Move& kind : kinds) {
                if (possibleNow(game, kind)) now.push_back(kind);
            }
            if (!now.empty()) {
                Move m = now[static_cast<size_t>(draw.below(static_cast<long>(now.size())))];
                m.frame = f;
                game.addMoves({m});
                verdict.moves[verdict.count++] = m;
                notBefore = moveEnd(m) + 1;
                ++next;
            }
        }
        game.step();
    }
    verdict.won = game.outcome() == "won" ? 1 : 0;
    const char* p = reinterpret_cast<const char*>(&verdict);
    size_t left = sizeof verdict;
    while (left > 0) {
        const ssize_t n = ::write(out, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) ::_exit(1);
        p += n;
        left -= static_cast<size_t>(n);
    }
    ::_exit(0);
}

}  // namespace

RandomPlaysResult randomPlays(const Level& level, int plays, uint64_t seed, long window, long maxFrames,
                              int jobs) {
    RandomPlaysResult result;
    const long end = untouchedEnd(level, maxFrames);
    result.horizon = std::max(1L, end > 0 ? end : std::min(window, maxFrames));
    jobs = std::max(1, jobs);
    int fds[2];
    if (plays <= 0 || ::pipe(fds) != 0) return result;
    ::fcntl(fds[0], F_SETFL, O_NONBLOCK);
    std::vector<Verdict> verdicts;
    {
        GameRun game(level);
        if (!game.ok()) {
            ::close(fds[0]);
            ::close(fds[1]);
            result.crashed = plays;
            return result;
        }
        auto drain = [&]() {
            Verdict v;
            for (;;) {
                const ssize_t n = ::read(fds[0], &v, sizeof v);
                if (n == static_cast<ssize_t>(sizeof v)) {
                    verdicts.push_back(v);
                    continue;
                }
                if (n < 0 && errno == EINTR) continue;
                return;
            }
        };
        int started = 0;
        int running = 0;
        while (started < plays || running > 0) {
            while (started < plays && running < jobs) {
                std::fflush(stdout);
                const pid_t parent = ::getpid();
                const pid_t pid = ::fork();
                if (pid == 0) {
                    // A play dies with the tool, so that none outlives a stopped run.
                    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
                    if (::getppid() != parent) ::_exit(1);
                    ::close(fds[0]);
                    play(game, started, seed, result.horizon, maxFrames, fds[1]);
                }
                if (pid < 0) {
                    if (running == 0) {
                        result.crashed += plays - started;
                        started = plays;
                    }
                    break;  // no process to spare now: wait for a play to end
                }
                ++started;
                ++running;
            }
            drain();
            int status = 0;
            bool reaped = false;
            pid_t pid = 0;
            while ((pid = ::waitpid(-1, &status, WNOHANG)) > 0) {
                reaped = true;
                --running;
                if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ++result.crashed;
            }
            if (!reaped && running > 0) {
                pollfd p{fds[0], POLLIN, 0};
                ::poll(&p, 1, 5);
            }
        }
        drain();
    }
    ::close(fds[0]);
    ::close(fds[1]);
    std::sort(verdicts.begin(), verdicts.end(),
              [](const Verdict& a, const Verdict& b) { return a.number < b.number; });
    for (const Verdict& v : verdicts) {
        ++result.plays;
        if (!v.won) continue;
        ++result.wins;
        if (result.firstNumber < 0) {
            result.firstNumber = v.number;
            result.first.assign(v.moves, v.moves + v.count);
        }
    }
    return result;
}

}  // namespace solver
