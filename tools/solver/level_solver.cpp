// level_solver: searches the player's moves (swaps and quarter turns, and when to make them) for a
// winning replay of a level, from scratch, headless. Every candidate is a fresh run of the game from
// the level's first frame, its moves written as replay lines and turned into a finger's touches by the
// replay's own room verbs, so the rules that decide are the game's own. See tools/solver/README.md.

#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "BoardWarnings.h"
#include "engine/base/Application.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/base/UserDefault.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "frame/AppDelegate.h"
#include "frame/CommonConstant.h"
#include "frame/GameUtils.h"
#include "level/LevelDump.h"
#include "level/LevelInfo1.h"
#include "platform/desktop/DesktopHost.h"
#include "platform/desktop/DesktopRunner.h"
#include "platform/desktop/Options.h"
#include "platform/desktop/Replay.h"
#include "platform/desktop/RoomVerbs.h"
#include "play/PlayScene.h"
#include "rooms/RoomSprite.h"

namespace {

constexpr float kFrameTime = 1.0f / 60.0f;
using Clock = std::chrono::steady_clock;

struct SolverOptions {
    int level = 0;
    std::string levelMap;
    std::string out;
    std::string verify;      // a replay to check instead of searching
    double maxSeconds = 60;  // wall-clock bound of the search
    long maxFrames = 3600;   // how long one run may play
    int step = 15;           // the grid of move frames
    int depth = 2;           // the most moves a solution may have
    uint64_t seed = 1;
    std::string resources;
    bool verbose = false;
};

// One move of the player, as a replay line.
struct Move {
    long frame;
    bool swap;
    int a;
    int b;  // the other room of a swap, or the degrees of a turn
};

// The frame after a move's finger is lifted: from there on the touch handling holds nothing of it.
long moveEnd(const Move& m) {
    if (m.swap) return m.frame + desktop::SWAP_MOVE_FRAMES + 2;
    return m.frame + static_cast<long>(std::abs(m.b) / desktop::TURN_STEP_DEGREES) + 2;
}

std::string describe(const Move& m) {
    return std::to_string(m.frame) + (m.swap ? " swap " : " turn ") + std::to_string(m.a) + " " +
           std::to_string(m.b);
}

std::string replayText(int level, const std::vector<Move>& moves) {
    std::string text = "# level " + std::to_string(level) + ", a winning replay found by level_solver\n";
    for (const Move& m : moves) {
        text += std::to_string(m.frame) + (m.swap ? " swap " : " turn ") + std::to_string(m.a) + " " +
                std::to_string(m.b) + "\n";
    }
    return text;
}

// What one run saw.
struct Run {
    std::string outcome = "none";  // "won", "lost", "none" (still playing at the frame limit)
    long endFrame = -1;
    bool sameAsBefore = false;  // it came back to the state of the run it was compared with
    bool loops = false;         // past its moves it came back to a state it had had: it plays for ever
    std::vector<uint64_t> hashes;
    int rooms = 0;
    std::vector<int> turningRooms;
    std::vector<std::string> warnings;  // about the board as set up
    // For a move starting on a grid frame after this run's own moves: which pairs of rooms the game
    // would let change places when that move's finger is lifted, asked of the game in this run.
    std::map<long, std::vector<bool>> swappable;
};

class Solver {
public:
    explicit Solver(const SolverOptions& options) : _o(options) {
        _launch.hasSeed = true;
        _launch.seed = _o.seed;
        _launch.startLevel = _o.level;
        _launch.levelMapFile = _o.levelMap;
        _launch.testVersion = !_o.levelMap.empty();
    }

    // One fresh run of the level with `moves`. With `compare`, the run stops as soon as, past its last
    // move, its state is the one `compare` had on the same frame: the rest would be that run again.
    Run play(const std::vector<Move>& moves, const Run* compare, bool keepHashes, bool readRooms,
             int rooms = 0) {
        Run run;
        desktop::Replay replay;
        std::string error;
        if (!replay.parse(replayText(_o.level, moves), error)) {
            run.outcome = "bad";
            return run;
        }
        engine::Application::launchOptions() = _launch;
        engine::Application::runReport() = engine::RunReport();
        markTutorialSeen();
        desktop::DesktopHost host(engine::FileUtils::getInstance()->getWritablePath());
        host.install();
        auto* director = engine::Director::getInstance();
        director->setFrameSize(engine::Size(1024, 768));
        const int level = _o.level;
        AppDelegate app([level]() -> engine::Scene* { return PlayScene::createScene(level); });
        app.initGLContextAttrs();
        desktop::installRoomVerbs();
        if (app.applicationDidFinishLaunching()) {
            const long last = moves.empty() ? -1 : moveEnd(moves.back());
            std::vector<uint64_t> all;
            std::unordered_map<uint64_t, long> seen;
            for (long frame = 0; frame < _o.maxFrames; ++frame) {
                for (const desktop::TouchEvent& e : replay.eventsForFrame(frame))
                    desktop::deliverTouch(e);
                director->mainLoop(kFrameTime);
                ++_frames;
                if (readRooms && frame == 0) {
                    readRoomList(run);
                    run.warnings = boardWarnings();
                }
                const long dropOf = frame - desktop::SWAP_MOVE_FRAMES;
                if (keepHashes && dropOf > last && dropOf % _o.step == 0)
                    run.swappable[dropOf] = swappablePairs(readRooms ? run.rooms : rooms);
                uint64_t hash = 0;
                PlayScene::getPlayStateHash(hash);
                if (keepHashes) run.hashes.push_back(hash);
                const std::string& outcome = engine::Application::runReport().outcome;
                if (outcome == "won" || outcome == "lost") {
                    run.outcome = outcome;
                    run.endFrame = frame;
                    break;
                }
                if (compare && frame > last && static_cast<size_t>(frame) < compare->hashes.size() &&
                    compare->hashes[static_cast<size_t>(frame)] == hash) {
                    run.sameAsBefore = true;
                    run.outcome = compare->outcome;
                    run.endFrame = compare->endFrame;
                    break;
                }
                all.push_back(hash);
                if (frame > last && loopsFrom(all, seen, frame, last)) {
                    run.loops = true;
                    run.endFrame = frame;
                    break;
                }
                if (Clock::now() > _deadline) break;
            }
        } else {
            run.outcome = "bad";
        }
        desktop::Replay::setExpander(nullptr);
        director->reset();
        engine::AutoreleasePool::getInstance()->drain();
        engine::UserDefault::destroyInstance();
        host.uninstall();
        ++_states;
        return run;
    }

    // Plays `text` through the game's own headless runner, as `quorridor --replay` does; true when the
    // level is won.
    bool verify(const std::string& text, long frames) {
        std::string name = (std::filesystem::temp_directory_path() / "level_solver_replay_XXXXXX").string();
        std::vector<char> buffer(name.begin(), name.end());
        buffer.push_back('\0');
        char* path = buffer.data();
        int fd = ::mkstemp(path);
        if (fd < 0) return false;
        ::close(fd);
        if (!engine::FileUtils::writeFileAtomically(path, text)) return false;
        desktop::Options options;
        options.headless = true;
        options.frames = frames;
        options.replayFile = path;
        options.launch = _launch;
        engine::Application::runReport() = engine::RunReport();
        markTutorialSeen();
        const int level = _o.level;
        AppDelegate app([level]() -> engine::Scene* { return PlayScene::createScene(level); });
        desktop::DesktopRunner runner(options);
        const int code = runner.run(app);
        engine::AutoreleasePool::getInstance()->drain();
        desktop::Replay::setExpander(nullptr);
        ::unlink(path);
        return code == 0 && engine::Application::runReport().outcome == "won";
    }

    int solve() {
        const auto start = Clock::now();
        _deadline = start + std::chrono::milliseconds(static_cast<long>(_o.maxSeconds * 1000));
        std::vector<Move> found;
        bool isFound = false;
        Run base = play({}, nullptr, true, true);
        if (base.outcome == "bad") {
            std::fprintf(stderr, "level_solver: level %d cannot be played\n", _o.level);
            return 1;
        }
        std::printf("level %d: %d rooms, %zu turning; with no move: %s", _o.level, base.rooms,
                    base.turningRooms.size(), base.outcome.c_str());
        if (base.endFrame >= 0) std::printf(" at frame %ld", base.endFrame);
        std::printf("\n");
        for (const std::string& warning : base.warnings)
            std::printf("warning: %s\n", warning.c_str());
        if (base.outcome == "won") {
            std::printf("warning: level %d is won with no move at all\n", _o.level);
            isFound = true;
        }
        std::vector<Move> kinds = moveKinds(base);
        // Breadth-first: every one-move replay on the grid before any two-move one.
        std::vector<std::pair<Move, Run>> firsts;
        const long horizon1 = horizon(base);
        for (long t = 0; !isFound && t <= horizon1 && !timeUp(); t += _o.step) {
            for (size_t k = 0; k < kinds.size(); ++k) {
                if (isFound || timeUp()) break;
                Move m = kinds[k];
                m.frame = t;
                if (!worthTrying(base, t, k, m)) {
                    ++_pruned;
                    continue;
                }
                Run run = play({m}, &base, _o.depth > 1, false, base.rooms);
                if (_o.verbose)
                    std::printf("one move %s: %s at frame %ld%s\n", describe(m).c_str(), run.outcome.c_str(),
                                run.endFrame,
                                run.sameAsBefore ? " (no change)"
                                : run.loops      ? " (loops)"
                                                 : "");
                if (run.outcome == "won") {
                    found = {m};
                    isFound = true;
                } else if (!run.sameAsBefore && run.outcome != "bad") {
                    firsts.emplace_back(m, std::move(run));
                }
            }
        }
        if (!isFound && !timeUp() && _o.depth > 1)
            std::printf("no one-move solution on the grid; %zu first moves change the play\n", firsts.size());
        for (size_t i = 0; !isFound && _o.depth > 1 && i < firsts.size() && !timeUp(); ++i) {
            const Move first = firsts[i].first;
            const Run& parent = firsts[i].second;
            const long from = (moveEnd(first) + _o.step - 1) / _o.step * _o.step;
            for (long t = from; !isFound && t <= horizon(parent) && !timeUp(); t += _o.step) {
                for (size_t k = 0; k < kinds.size(); ++k) {
                    if (isFound || timeUp()) break;
                    Move m = kinds[k];
                    m.frame = t;
                    if (!worthTrying(parent, t, k, m)) {
                        ++_pruned;
                        continue;
                    }
                    Run run = play({first, m}, &parent, false, false);
                    if (run.outcome == "won") {
                        found = {first, m};
                        isFound = true;
                    }
                }
            }
        }
        bool verified = false;
        if (isFound) {
            const std::string text = replayText(_o.level, found);
            Run check = play(found, nullptr, false, false);
            verified = check.outcome == "won" && verify(text, check.endFrame + 60);
            if (!verified) {
                std::printf("warning: the replay found does not win when played back; not written\n");
                isFound = false;
            } else {
                std::printf("shortest solution found: %zu move%s, won at frame %ld\n%s", found.size(),
                            found.size() == 1 ? "" : "s", check.endFrame, text.c_str());
                if (!_o.out.empty() && !engine::FileUtils::writeFileAtomically(_o.out, text)) {
                    std::fprintf(stderr, "level_solver: cannot write %s\n", _o.out.c_str());
                    return 1;
                }
            }
        }
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        if (!isFound && timeUp())
            std::printf("the search ran out of time after %.1f s\n", seconds);
        else if (!isFound)
            std::printf("no winning replay within %d move%s on a grid of %d frames\n", _o.depth,
                        _o.depth == 1 ? "" : "s", _o.step);
        std::printf("%ld swaps not played: the game would refuse them at their drop\n", _pruned);
        std::printf("speed: %.1f runs a second, %.0f frames a second\n",
                    seconds > 0 ? _states / seconds : 0.0,
                    seconds > 0 ? static_cast<double>(_frames) / seconds : 0.0);
        std::printf("{\"level\":%d,\"found\":%s,\"moves\":%zu,\"seconds\":%.2f,\"states\":%ld}\n", _o.level,
                    isFound ? "true" : "false", isFound ? found.size() : static_cast<size_t>(0), seconds,
                    _states);
        return 0;
    }

private:
    bool timeUp() const { return Clock::now() > _deadline; }

    // The last frame a move may start on: before the run it follows ended.
    long horizon(const Run& run) const {
        long end = run.endFrame >= 0 ? run.endFrame : _o.maxFrames;
        return std::max(0L, end - 1);
    }

    void markTutorialSeen() {
        // The designer's question is whether the level can be won, not its first-time lesson.
        const std::string key = GameUtils::format(CommonConstant::STR_TUTORIAL_TEMPLATE, _o.level);
        engine::UserDefault::getInstance()->setBoolForKey(key.c_str(), true);
    }

    // Whether the run has fallen into a loop: the state of `frame` was had `period` frames before, and
    // the two whole periods before it match frame by frame, all after the player's last move. A lone
    // repeat is not enough: the hash leaves out the level's start delay and other timers, so a still
    // board can read the same for a while and then change. Periods under a second are not taken.
    static bool loopsFrom(const std::vector<uint64_t>& all, std::unordered_map<uint64_t, long>& seen,
                          long frame, long last) {
        const uint64_t hash = all[static_cast<size_t>(frame)];
        auto it = seen.find(hash);
        if (it == seen.end()) {
            seen.emplace(hash, frame);
            return false;
        }
        const long period = frame - it->second;
        it->second = frame;
        if (period < 60 || frame - 2 * period <= last) return false;
        for (long k = 0; k < period; ++k) {
            if (all[static_cast<size_t>(frame - k)] != all[static_cast<size_t>(frame - k - period)])
                return false;
        }
        return true;
    }

    // Every pair a < b, in the order of moveKinds: whether the drop of a on b would swap them now.
    static std::vector<bool> swappablePairs(int rooms) {
        std::vector<bool> pairs;
        PlayScene* scene = PlayScene::getRunningPlayScene();
        for (int a = 0; a < rooms; ++a) {
            for (int b = a + 1; b < rooms; ++b) {
                bool can = false;
                if (scene && static_cast<size_t>(b) < PlayScene::_listRooms.size()) {
                    RoomSprite* first = PlayScene::_listRooms.at(static_cast<size_t>(a));
                    RoomSprite* second = PlayScene::_listRooms.at(static_cast<size_t>(b));
                    can =
                        first->isCanMove() && second->isCanMove() && scene->checkIsCanSwapRoom(first, second);
                }
                pairs.push_back(can);
            }
        }
        return pairs;
    }

    // Whether move `kind` (index `k` in moveKinds) at `frame` is worth a run after `parent`: a swap the
    // game would refuse at its drop is not.
    static bool worthTrying(const Run& parent, long frame, size_t k, const Move& kind) {
        if (!kind.swap) return true;
        auto it = parent.swappable.find(frame);
        return it == parent.swappable.end() || k >= it->second.size() || it->second[k];
    }

    static void readRoomList(Run& run) {
        PlayScene::RoomPoints points;
        while (PlayScene::getRoomPoints(run.rooms, points))
            ++run.rooms;
        for (int i = 0; i < run.rooms && static_cast<size_t>(i) < PlayScene::_listRooms.size(); ++i) {
            if (PlayScene::_listRooms.at(static_cast<size_t>(i))->isRotateRoom())
                run.turningRooms.push_back(i);
        }
    }

    static std::vector<Move> moveKinds(const Run& base) {
        std::vector<Move> kinds;
        for (int a = 0; a < base.rooms; ++a) {
            for (int b = a + 1; b < base.rooms; ++b)
                kinds.push_back({0, true, a, b});
        }
        for (int room : base.turningRooms) {
            kinds.push_back({0, false, room, 90});
            kinds.push_back({0, false, room, -90});
        }
        return kinds;
    }

    SolverOptions _o;
    engine::LaunchOptions _launch;
    Clock::time_point _deadline;
    long _states = 0;
    long _frames = 0;
    long _pruned = 0;
};

const char* kUsage =
    "usage: level_solver --level N [--level-map FILE] [--out FILE] [--max-seconds S]\n"
    "                    [--max-frames F] [--step F] [--depth 1|2] [--seed N] [--resources DIR]\n"
    "                    [--verify REPLAY] [--verbose]\n";

bool number(const char* text, double low, double high, double& value) {
    char* end = nullptr;
    value = std::strtod(text, &end);
    return end != text && *end == '\0' && value >= low && value <= high;
}

bool parse(int argc, char** argv, SolverOptions& o, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--verbose") {
            o.verbose = true;
            continue;
        }
        if (i + 1 >= argc) {
            error = arg + " needs a value";
            return false;
        }
        const char* value = argv[++i];
        double v = 0;
        if (arg == "--level") {
            if (!number(value, 1, 100000, v) || v != static_cast<int>(v)) {
                error = "--level takes a level number";
                return false;
            }
            o.level = static_cast<int>(v);
        } else if (arg == "--level-map") {
            o.levelMap = value;
        } else if (arg == "--out") {
            o.out = value;
        } else if (arg == "--verify") {
            o.verify = value;
        } else if (arg == "--resources") {
            o.resources = value;
        } else if (arg == "--max-seconds") {
            if (!number(value, 0.001, 1e7, v)) {
                error = "--max-seconds takes a positive number";
                return false;
            }
            o.maxSeconds = v;
        } else if (arg == "--max-frames" || arg == "--step" || arg == "--depth" || arg == "--seed") {
            const double high = arg == "--depth" ? 2 : 1e9;
            if (!number(value, 1, high, v) || v != static_cast<long>(v)) {
                error = arg + " takes a whole number from 1" + (arg == "--depth" ? " to 2" : "");
                return false;
            }
            if (arg == "--max-frames") o.maxFrames = static_cast<long>(v);
            if (arg == "--step") o.step = static_cast<int>(v);
            if (arg == "--depth") o.depth = static_cast<int>(v);
            if (arg == "--seed") o.seed = static_cast<uint64_t>(v);
        } else {
            error = "unknown option " + arg;
            return false;
        }
    }
    if (o.level <= 0) {
        error = "--level N is needed";
        return false;
    }
    return true;
}

// Whether the level exists and its map reads; the reason when not.
bool levelExists(const SolverOptions& o, std::string& error) {
    CommonConstant::isTestVersion = !o.levelMap.empty();
    engine::FileUtils::getInstance()->setSearchPaths(
        AppDelegate::searchPathsFor("iPad", CommonConstant::isTestVersion));
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("Assets.plist");
    if (!o.levelMap.empty()) LevelInfo1::setMapFile(o.levelMap);
    std::string json;
    bool found = LevelDump::dumpLevel(o.level, json, error);
    engine::AutoreleasePool::getInstance()->drain();
    engine::Director::getInstance()->reset();
    return found;
}

}  // namespace

int main(int argc, char** argv) {
    // Line by line, so that a long search shows its findings as they come.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    SolverOptions o;
    std::string error;
    if (!parse(argc, argv, o, error)) {
        std::fprintf(stderr, "level_solver: %s\n%s", error.c_str(), kUsage);
        return 2;
    }
    if (!o.verbose) engine::setLogSink([](const std::string&) {});
    char cwd[PATH_MAX];
    if (!o.levelMap.empty() && !engine::FileUtils::isAbsolutePath(o.levelMap) && ::getcwd(cwd, sizeof cwd))
        o.levelMap = std::string(cwd) + "/" + o.levelMap;
    if (!o.levelMap.empty() && !engine::FileUtils::isRegularFile(o.levelMap)) {
        std::fprintf(stderr, "level_solver: no level map %s\n", o.levelMap.c_str());
        return 1;
    }
    // The runs keep their saved state (the tutorials marked seen) in a folder of their own.
    std::string folder = (std::filesystem::temp_directory_path() / "level_solver_XXXXXX").string();
    std::vector<char> buffer(folder.begin(), folder.end());
    buffer.push_back('\0');
    char* data = buffer.data();
    if (!::mkdtemp(data)) {
        std::fprintf(stderr, "level_solver: cannot make a data folder\n");
        return 1;
    }
    desktop::Options files;
    files.resourcesDir = o.resources;
    files.dataDir = data;
    if (!desktop::DesktopRunner::setUpFiles(files, error)) {
        std::fprintf(stderr, "level_solver: %s\n", error.c_str());
        return 1;
    }
    int code = 0;
    if (!levelExists(o, error)) {
        std::fprintf(stderr, "level_solver: %s\n", error.c_str());
        code = 1;
    } else if (!o.verify.empty()) {
        desktop::Replay replay;
        std::string text;
        if (!replay.load(o.verify, error) || !engine::FileUtils::readFile(o.verify, text)) {
            std::fprintf(stderr, "level_solver: bad replay %s:\n%s\n", o.verify.c_str(), error.c_str());
            code = 1;
        } else {
            Solver solver(o);
            const bool won = solver.verify(text, replay.lastFrame() + o.maxFrames);
            std::printf("{\"level\":%d,\"verified\":%s}\n", o.level, won ? "true" : "false");
            code = won ? 0 : 1;
        }
    } else {
        Solver solver(o);
        code = solver.solve();
    }
    std::error_code ignored;
    std::filesystem::remove_all(data, ignored);
    return code;
}
