#include "Search.h"

#include <fcntl.h>
#include <poll.h>
#include <semaphore.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <unordered_map>

namespace solver {

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kMostMoves = 8;
// A turn settles after its finger is lifted; whether it took is read this many frames later.
constexpr long kTurnSettleFrames = 40;

// What every process of a search shares.
struct Shared {
    sem_t playing;  // one token a process that plays
    std::atomic<long> states;
    std::atomic<long> refused;
    std::atomic<long> frames;
    std::atomic<long> endFrames;
    std::atomic<long> crashed;
    std::atomic<long> oneMoveTried;
    std::atomic<long> oneMoveWins;
};

enum class End : int { WON, LOST, NONE, LOOPS, REFUSED };

// A run, as the processes tell each other about it: its moves and how it ended.
struct Node {
    int count = 0;
    Move moves[kMostMoves];
    End end = End::NONE;
    long endFrame = -1;
};

enum class Kind : int { ROOMS, BASE, WIN, RUN, DEPTH, DONE };

struct Message {
    Kind kind = Kind::RUN;
    Node node;
    int rooms = 0;    // ROOMS
    int turning[16];  // ROOMS: the turning rooms, -1 after the last
    int depth = 0;    // DEPTH
};
static_assert(sizeof(Message) < PIPE_BUF, "a message is written in one piece");

const char* endName(End end) {
    switch (end) {
        case End::WON:
            return "won";
        case End::LOST:
            return "lost";
        case End::LOOPS:
            return "none (loops)";
        case End::REFUSED:
            return "refused";
        case End::NONE:
            break;
    }
    return "none";
}

void writeMessage(int fd, const Message& m) {
    const char* p = reinterpret_cast<const char*>(&m);
    size_t left = sizeof m;
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        p += n;
        left -= static_cast<size_t>(n);
    }
}

// Reads whole messages while there are any; false at the end of the pipe.
bool readMessages(int fd, std::vector<Message>& out) {
    Message m;
    for (;;) {
        ssize_t n = ::read(fd, &m, sizeof m);
        if (n == static_cast<ssize_t>(sizeof m)) {
            out.push_back(m);
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
        if (n < 0 && errno == EINTR) continue;
        return n != 0;
    }
}

// A copy dies with the process it was copied from, so that no run outlives a search that was stopped
// (Ctrl-C stops the solver, not the runs in their own process group).
void dieWithParent(pid_t parent) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) ::_exit(1);
}

void take(Shared* s) {
    while (::sem_wait(&s->playing) != 0 && errno == EINTR) {
    }
}
void give(Shared* s) {
    ::sem_post(&s->playing);
}

// Whether the run has fallen into a loop: the state of `frame` was had `period` frames before, and
// the two whole periods before it match frame by frame. A lone repeat is not enough: the hash leaves
// out the level's start delay and other timers, so a still board can read the same for a while and
// then change. Periods under a second are not taken.
bool loops(const std::vector<uint64_t>& all, std::unordered_map<uint64_t, long>& seen) {
    const long frame = static_cast<long>(all.size()) - 1;
    const uint64_t hash = all.back();
    auto it = seen.find(hash);
    if (it == seen.end()) {
        seen.emplace(hash, frame);
        return false;
    }
    const long period = frame - it->second;
    it->second = frame;
    if (period < 60 || frame - 2 * period < 0) return false;
    for (long k = 0; k < period; ++k) {
        if (all[static_cast<size_t>(frame - k)] != all[static_cast<size_t>(frame - k - period)]) return false;
    }
    return true;
}

class Searcher {
public:
    Searcher(const SearchOptions& o, Shared* shared, int toRoot) : _o(o), _s(shared), _toRoot(toRoot) {}

    // The searcher's own process: the level launched once and never played, every run a copy of it.
    [[noreturn]] void main() {
        GameRun game(_o.level);
        if (!game.ok()) ::_exit(3);
        int pipeFds[2];
        if (::pipe(pipeFds) != 0) ::_exit(4);
        _fromRuns = pipeFds[0];
        _toSearcher = pipeFds[1];
        ::fcntl(_fromRuns, F_SETFL, O_NONBLOCK);
        std::vector<Node> level{Node{}};
        for (int depth = 0; depth < _o.depth && !level.empty(); ++depth) {
            std::vector<Node> next;
            size_t started = 0;
            int running = 0;
            while (started < level.size() || running > 0) {
                while (started < level.size() && running < jobs()) {
                    std::fflush(stdout);
                    const pid_t self = ::getpid();
                    const pid_t pid = ::fork();
                    if (pid == 0) {
                        dieWithParent(self);
                        ::close(_fromRuns);
                        runLine(game, level[started]);
                    }
                    if (pid > 0) {
                        ++running;
                        ++started;
                    } else if (running == 0) {
                        // Not even one run can start: the search cannot go on.
                        _s->crashed.fetch_add(1);
                        ::_exit(5);
                    } else {
                        break;  // no process to spare now: wait for a run to end
                    }
                }
                collect(next, depth + 1 < _o.depth);
                int status = 0;
                while (::waitpid(-1, &status, WNOHANG) > 0) {
                    --running;
                    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) _s->crashed.fetch_add(1);
                }
            }
            collect(next, depth + 1 < _o.depth);
            Message done;
            done.kind = Kind::DEPTH;
            done.depth = depth + 1;
            writeMessage(_toRoot, done);
            level.swap(next);
        }
        Message done;
        done.kind = Kind::DONE;
        writeMessage(_toRoot, done);
        ::_exit(0);
    }

private:
    int jobs() const { return std::max(1, _o.jobs); }

    void collect(std::vector<Node>& next, bool keep) {
        pollfd p{_fromRuns, POLLIN, 0};
        ::poll(&p, 1, 5);
        std::vector<Message> messages;
        readMessages(_fromRuns, messages);
        for (const Message& m : messages) {
            if (keep && m.node.end != End::REFUSED && m.node.end != End::WON) next.push_back(m.node);
        }
    }

    // A run of the level with a node's moves, which branches: on every frame where a move could be made
    // (it has just become possible, or it has stayed possible for `step` frames since it was last
    // tried), a copy of the process makes it and plays on. The copies are the runs of the next depth.
    [[noreturn]] void runLine(GameRun& game, const Node& node) {
        take(_s);
        std::vector<Move> moves(node.moves, node.moves + node.count);
        game.addMoves(moves);
        const bool base = node.count == 0;
        const bool branches = node.count < _o.depth;
        const long from = base ? 1 : moveEnd(moves.back()) + 1;
        long until = from + _o.window;
        if (!base) until = std::min(until, node.endFrame - 1);
        std::vector<Move> kinds;
        std::vector<char> wasPossible;
        std::vector<long> lastTried;
        int unfinished = 0;
        // As a branch: the move it made, and what to read to tell whether the game took it.
        bool isBranch = false;
        long checkAt = -1;
        RoomPlace before[2];
        std::vector<uint64_t> since;  // hashes after the last move, to see a loop
        std::unordered_map<uint64_t, long> seen;
        for (;;) {
            const long f = game.frame();
            if (!isBranch && f == 1) {
                kinds = moveKinds(game);
                wasPossible.assign(kinds.size(), 0);
                lastTried.assign(kinds.size(), LONG_MIN / 2);
                if (base) reportBase(game);
            }
            if (!isBranch && branches && f >= from && f <= until) {
                for (size_t k = 0; k < kinds.size() && !isBranch; ++k) {
                    Move m = kinds[k];
                    const bool now = possibleNow(game, m);
                    const bool tryNow = now && (!wasPossible[k] || f - lastTried[k] >= _o.step);
                    wasPossible[k] = now;
                    if (!tryNow) continue;
                    lastTried[k] = f;
                    // One run at a time: each copy plays to its end before the next is made, so that the
                    // runs, and so the wins, come in one order every time.
                    const int most = jobs() == 1 ? 1 : std::max(1, _o.branchesPerRun);
                    while (unfinished >= most)
                        unfinished -= waitForBranch();
                    std::fflush(stdout);
                    const pid_t self = ::getpid();
                    pid_t pid = ::fork();
                    while (pid < 0 && unfinished > 0) {
                        // No process to spare: wait for a branch to end and try again.
                        unfinished -= waitForBranch();
                        pid = ::fork();
                    }
                    if (pid < 0) {
                        _s->crashed.fetch_add(1);  // a move that could not be tried
                        continue;
                    }
                    if (pid > 0) {
                        ++unfinished;
                        continue;
                    }
                    // The copy: it makes the move and plays on as a run of its own.
                    dieWithParent(self);
                    take(_s);
                    isBranch = true;
                    unfinished = 0;
                    since.clear();
                    seen.clear();
                    m.frame = f;
                    moves.push_back(m);
                    game.addMoves({m});
                    before[0] = game.place(m.a);
                    before[1] = m.swap ? game.place(m.b) : RoomPlace{};
                    checkAt = moveEnd(m) + (m.swap ? 0 : kTurnSettleFrames);
                }
            }
            // A run that branches stops once its last branch is made: what follows is its parent's
            // run again, already told.
            if (!isBranch && !base && f > until) finishLine(unfinished);
            game.step();
            _s->frames.fetch_add(1, std::memory_order_relaxed);
            const std::string outcome = game.outcome();
            End end = End::NONE;
            bool ended = false;
            if (outcome == "won" || outcome == "lost") {
                end = outcome == "won" ? End::WON : End::LOST;
                ended = true;
            } else if (isBranch && f == checkAt && !tookEffect(game, moves.back(), before)) {
                end = End::REFUSED;
                ended = true;
            } else if (game.frame() >= _o.maxFrames) {
                ended = true;
            } else if (isBranch || base) {
                if (!isBranch || f > moveEnd(moves.back())) {
                    since.push_back(game.hash());
                    if (loops(since, seen)) {
                        end = End::LOOPS;
                        ended = true;
                    }
                }
            }
            if (!ended) continue;
            if (isBranch) finishBranch(moves, end, f);
            if (base) reportBaseEnd(game, end, f);
            finishLine(unfinished);
        }
    }

    static bool tookEffect(const GameRun& game, const Move& m, const RoomPlace before[2]) {
        if (m.swap) return !(game.place(m.a) == before[0]) && !(game.place(m.b) == before[1]);
        return !(game.place(m.a) == before[0]);
    }

    // Waits for one branch to end; the process plays nothing meanwhile. The number of branches reaped.
    int waitForBranch() {
        give(_s);
        int status = 0;
        pid_t pid = -1;
        while ((pid = ::waitpid(-1, &status, 0)) < 0 && errno == EINTR) {
        }
        take(_s);
        if (pid < 0) return 1;  // no child left: nothing to wait for
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            // A branch that died without ending its run never handed its token back.
            _s->crashed.fetch_add(1);
            give(_s);
        }
        return 1;
    }

    [[noreturn]] void finishLine(int unfinished) {
        while (unfinished > 0)
            unfinished -= waitForBranch();
        std::fflush(stdout);
        give(_s);
        ::_exit(0);
    }

    [[noreturn]] void finishBranch(const std::vector<Move>& moves, End end, long frame) {
        _s->states.fetch_add(1);
        _s->endFrames.fetch_add(frame + 1);
        if (end == End::REFUSED) _s->refused.fetch_add(1);
        if (moves.size() == 1 && end != End::REFUSED) {
            _s->oneMoveTried.fetch_add(1);
            if (end == End::WON) _s->oneMoveWins.fetch_add(1);
        }
        Message m;
        m.kind = end == End::WON ? Kind::WIN : Kind::RUN;
        m.node.count = static_cast<int>(moves.size());
        std::copy(moves.begin(), moves.end(), m.node.moves);
        m.node.end = end;
        m.node.endFrame = frame;
        if (_o.verbose && end != End::REFUSED) {
            std::string text;
            for (const Move& move : moves)
                text += (text.empty() ? "" : ", ") + replayLine(move);
            std::printf("run %s: %s at frame %ld\n", text.c_str(), endName(end), frame);
        }
        if (end == End::WON) writeMessage(_toRoot, m);
        writeMessage(_toSearcher, m);
        std::fflush(stdout);
        give(_s);
        ::_exit(0);
    }

    void reportBase(const GameRun& game) {
        _roomsTold = true;
        _base.kind = Kind::ROOMS;
        _base.rooms = game.rooms();
        const std::vector<int> turning = game.turningRooms();
        std::fill(std::begin(_base.turning), std::end(_base.turning), -1);
        for (size_t i = 0; i < turning.size() && i + 1 < 16; ++i)
            _base.turning[i] = turning[i];
        writeMessage(_toRoot, _base);
    }

    // A level that ends on its first frame (the running man starting on the key) has its rooms told
    // here.
    void reportBaseEnd(const GameRun& game, End end, long frame) {
        if (!_roomsTold) reportBase(game);
        _s->states.fetch_add(1);
        _base.kind = Kind::BASE;
        _base.node.end = end;
        _base.node.endFrame = frame;
        writeMessage(_toRoot, _base);
    }

    SearchOptions _o;
    Shared* _s;
    int _toRoot;
    int _fromRuns = -1;
    int _toSearcher = -1;
    Message _base;
    bool _roomsTold = false;
};

}  // namespace

std::vector<Move> moveKinds(const GameRun& game) {
    std::vector<Move> kinds;
    const int rooms = game.rooms();
    for (int a = 0; a < rooms; ++a) {
        for (int b = a + 1; b < rooms; ++b) {
            if (!game.fixedForGood(a) && !game.fixedForGood(b) && game.sameSize(a, b))
                kinds.push_back({0, true, a, b});
        }
    }
    for (int room : game.turningRooms()) {
        for (int degrees : {90, -90, 180})
            kinds.push_back({0, false, room, degrees});
    }
    return kinds;
}

bool possibleNow(const GameRun& game, const Move& move) {
    return move.swap ? game.canSwap(move.a, move.b) : game.canTurn(move.a);
}

SearchResult search(const SearchOptions& options) {
    SearchResult result;
    const auto start = Clock::now();
    SearchOptions o = options;
    o.depth = std::clamp(o.depth, 1, kMostMoves);
    if (o.jobs <= 0) o.jobs = std::max(1L, ::sysconf(_SC_NPROCESSORS_ONLN));
    void* memory = ::mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) return result;
    auto* shared = new (memory) Shared();
    ::sem_init(&shared->playing, 1, static_cast<unsigned>(o.jobs));
    int fds[2];
    if (::pipe(fds) != 0) return result;
    ::fcntl(fds[0], F_SETFL, O_NONBLOCK);
    // Every run is a descendant; when the search ends they are stopped and reaped here.
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    std::fflush(stdout);
    const pid_t root = ::getpid();
    const pid_t searcher = ::fork();
    if (searcher == 0) {
        dieWithParent(root);
        ::setpgid(0, 0);
        ::close(fds[0]);
        Searcher(o, shared, fds[1]).main();
    }
    ::close(fds[1]);
    if (searcher > 0) ::setpgid(searcher, searcher);
    const auto deadline = start + std::chrono::milliseconds(static_cast<long>(o.maxSeconds * 1000));
    bool over = searcher < 0;
    bool baseSeen = false;
    bool baseEnded = false;
    // After the first win the search goes on for other wins with as many moves, until it has `wins` of
    // them, that depth is done, or as long again as it took (at least 2 s), so that the most forgiving
    // of them can be told; and it waits for the run without moves to end, to tell how
    // the level ends untouched.
    Clock::time_point grace = deadline;
    // Every one-move sequence is played out, even past a win, to tell how many of them win.
    bool oneMoveDone = false;
    bool searcherDone = false;
    auto waiting = [&]() {
        const auto now = Clock::now();
        if (now > deadline) return false;
        if (!over) return true;
        if (!oneMoveDone && !searcherDone) return true;
        return result.found && (!baseEnded || now < grace);
    };
    while (waiting()) {
        pollfd p{fds[0], POLLIN, 0};
        ::poll(&p, 1, 20);
        std::vector<Message> messages;
        const bool open = readMessages(fds[0], messages);
        for (const Message& m : messages) {
            if (m.kind == Kind::ROOMS) {
                baseSeen = true;
                result.rooms = m.rooms;
                for (int t : m.turning) {
                    if (t >= 0) result.turningRooms.push_back(t);
                }
            } else if (m.kind == Kind::BASE) {
                baseEnded = true;
                result.baseOutcome = m.node.end == End::WON    ? "won"
                                     : m.node.end == End::LOST ? "lost"
                                                               : "none";
                result.baseEnd = m.node.end == End::NONE ? -1 : m.node.endFrame;
                if (m.node.end == End::WON) {
                    over = true;
                    grace = Clock::now();
                }
            } else if (m.kind == Kind::WIN) {
                std::vector<Move> moves(m.node.moves, m.node.moves + m.node.count);
                if (!result.found) {
                    result.found = true;
                    result.moves = moves;
                    over = true;
                    const auto took = Clock::now() - start;
                    result.firstWinSeconds = std::chrono::duration<double>(took).count();
                    result.firstWinStates = shared->states.load();
                    grace = std::min(deadline,
                                     Clock::now() + std::max<Clock::duration>(std::chrono::seconds(2), took));
                }
                if (moves.size() == result.moves.size() && result.wins.size() < static_cast<size_t>(o.wins))
                    result.wins.push_back(moves);
                if (result.wins.size() >= static_cast<size_t>(o.wins)) grace = Clock::now();
            } else if (m.kind == Kind::DEPTH) {
                result.depthCovered = m.depth;
                oneMoveDone = true;
                // Every sequence of as many moves as the first win has been tried: no more to wait for.
                if (result.found && m.depth >= static_cast<int>(result.moves.size())) grace = Clock::now();
            } else if (m.kind == Kind::DONE) {
                over = true;
                searcherDone = true;
                grace = Clock::now();
            }
        }
        if (!open) {
            over = true;
            searcherDone = true;
            baseEnded = true;
        }
        if (!over && Clock::now() > deadline) {
            result.timedOut = true;
            over = true;
        }
    }
    if (!over) result.timedOut = true;
    if (searcher > 0) ::kill(-searcher, SIGKILL);
    int status = 0;
    while (::waitpid(-1, &status, 0) > 0 || errno == EINTR) {
    }
    ::prctl(PR_SET_CHILD_SUBREAPER, 0);
    ::close(fds[0]);
    result.playable = baseSeen;
    result.states = shared->states.load();
    result.refused = shared->refused.load();
    result.frames = shared->frames.load();
    result.endFrames = shared->endFrames.load();
    result.crashed = shared->crashed.load();
    result.oneMoveTried = shared->oneMoveTried.load();
    result.oneMoveWins = shared->oneMoveWins.load();
    result.oneMoveAll = oneMoveDone;
    ::sem_destroy(&shared->playing);
    shared->~Shared();
    ::munmap(memory, sizeof(Shared));
    result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return result;
}

}  // namespace solver

namespace solver {

std::vector<MoveWindow> moveWindows(const Level& level, const std::vector<Move>& moves, long maxFrames,
                                    int jobs, long reach) {
    std::vector<MoveWindow> windows(moves.size());
    jobs = std::max(1, jobs);
    for (size_t i = 0; i < moves.size(); ++i) {
        const Move& m = moves[i];
        const long length = moveEnd(m) - m.frame;
        long low = std::max(m.frame - reach, i == 0 ? 1L : moveEnd(moves[i - 1]) + 1);
        long high = m.frame + reach;
        if (i + 1 < moves.size()) high = std::min(high, moves[i + 1].frame - length - 1);
        if (high < low) continue;
        // The solution's moves before this one, played up to each start frame in turn; there a copy
        // makes this move and the ones after it, and tells by its exit whether it won.
        int verdictPipe[2];
        if (::pipe(verdictPipe) != 0) continue;
        std::fflush(stdout);
        const pid_t self = ::getpid();
        const pid_t grader = ::fork();
        if (grader < 0) {
            ::close(verdictPipe[0]);
            ::close(verdictPipe[1]);
            continue;
        }
        if (grader == 0) {
            dieWithParent(self);
            ::close(verdictPipe[0]);
            GameRun game(level);
            game.addMoves(std::vector<Move>(moves.begin(), moves.begin() + static_cast<long>(i)));
            std::vector<char> won(static_cast<size_t>(high - low + 1), 0);
            std::unordered_map<pid_t, long> running;
            auto reap = [&](int options) {
                int status = 0;
                const pid_t pid = ::waitpid(-1, &status, options);
                if (pid <= 0) return false;
                auto it = running.find(pid);
                if (it != running.end()) {
                    won[static_cast<size_t>(it->second - low)] =
                        WIFEXITED(status) && WEXITSTATUS(status) == 0;
                    running.erase(it);
                }
                return true;
            };
            while (game.frame() < low && game.outcome().empty())
                game.step();
            for (long t = low; t <= high && game.outcome().empty(); ++t) {
                while (static_cast<int>(running.size()) >= jobs && reap(0)) {
                }
                const pid_t parent = ::getpid();
                const pid_t pid = ::fork();
                if (pid == 0) {
                    dieWithParent(parent);
                    std::vector<Move> rest(moves.begin() + static_cast<long>(i), moves.end());
                    rest.front().frame = t;
                    game.addMoves(rest);
                    const long last = moveEnd(moves.back());
                    while (game.frame() < std::max(last, t) + maxFrames && game.outcome().empty())
                        game.step();
                    ::_exit(game.outcome() == "won" ? 0 : 1);
                }
                if (pid > 0) running.emplace(pid, t);
                game.step();
            }
            while (!running.empty() && reap(0)) {
            }
            // One byte a start frame, in order: 1 when it won.
            size_t sent = 0;
            while (sent < won.size()) {
                const ssize_t n = ::write(verdictPipe[1], won.data() + sent, won.size() - sent);
                if (n < 0 && errno == EINTR) continue;
                if (n <= 0) ::_exit(1);
                sent += static_cast<size_t>(n);
            }
            ::_exit(0);
        }
        ::close(verdictPipe[1]);
        std::string verdicts;
        char chunk[512];
        for (;;) {
            const ssize_t n = ::read(verdictPipe[0], chunk, sizeof chunk);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            verdicts.append(chunk, static_cast<size_t>(n));
        }
        ::close(verdictPipe[0]);
        int status = 0;
        while (::waitpid(grader, &status, 0) < 0 && errno == EINTR) {
        }
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
            verdicts.size() != static_cast<size_t>(high - low + 1))
            continue;
        MoveWindow& w = windows[i];
        for (char c : verdicts)
            w.winning += c ? 1 : 0;
        const long own = m.frame - low;
        if (own < 0 || own >= static_cast<long>(verdicts.size()) || !verdicts[static_cast<size_t>(own)])
            continue;
        long a = own;
        long b = own;
        while (a > 0 && verdicts[static_cast<size_t>(a - 1)])
            --a;
        while (b + 1 < static_cast<long>(verdicts.size()) && verdicts[static_cast<size_t>(b + 1)])
            ++b;
        w.first = low + a;
        w.last = low + b;
        w.clipped = a == 0 || b + 1 == static_cast<long>(verdicts.size());
    }
    return windows;
}

}  // namespace solver
