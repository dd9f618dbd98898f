// level_solver: searches the player's moves (swaps and turns, and when to make them) for a winning
// replay of a level, from scratch, headless, against the game's own rules (see Search.h), plays the
// replay it found back through the game's headless runner, and writes it. See tools/solver/README.md.

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "BoardWarnings.h"
#include "GameRun.h"
#include "RandomPlays.h"
#include "Search.h"
#include "engine/base/Application.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "frame/AppDelegate.h"
#include "frame/CommonConstant.h"
#include "level/LevelDump.h"
#include "level/LevelInfo1.h"
#include "platform/desktop/DesktopRunner.h"
#include "platform/desktop/Options.h"
#include "platform/desktop/Replay.h"
#include "play/PlayScene.h"

namespace {

struct SolverOptions {
    solver::SearchOptions search;
    std::string out;
    std::string verify;  // a replay to check instead of searching
    std::string resources;
    size_t graded = 4;        // how many of the wins seen are timed, to choose the most forgiving
    int seeds = 20;           // the solution is played with random seeds 1 to this
    int randomPlays = 0;      // random plays tried for accidental wins; 0: none
    uint64_t randomSeed = 1;  // the seed of their own generator
};

// The figures a level's source keeps under "measured", as they are known; null where not.
struct Figures {
    long wonFrame = -1;
    long tightest = -1;
    int seedsWon = -1;
    int seeds = 0;
    long oneMoveTried = -1;
    long oneMoveWins = -1;
    int randomPlays = 0;
    int accidentalWins = -1;
};

std::string orNull(long value) {
    return value < 0 ? "null" : std::to_string(value);
}

std::string figuresJson(const Figures& f, const solver::Level& level) {
    std::string text = ",\"won_frame\":" + orNull(f.wonFrame) + ",\"tightest_window\":" + orNull(f.tightest);
    if (f.seeds > 0) text += ",\"seeds_won\":" + orNull(f.seedsWon) + ",\"seeds\":" + std::to_string(f.seeds);
    if (f.oneMoveTried >= 0)
        text +=
            ",\"one_move_tried\":" + orNull(f.oneMoveTried) + ",\"one_move_wins\":" + orNull(f.oneMoveWins);
    if (f.randomPlays > 0)
        text += ",\"random_plays\":" + std::to_string(f.randomPlays) +
                ",\"accidental_wins\":" + orNull(f.accidentalWins);
    text += ",\"screen\":\"" + std::to_string(level.screenWidth) + "x" + std::to_string(level.screenHeight) +
            "\"";
    return text;
}

// Plays `text` through the game's own headless runner, as `quorridor --replay` does; true when the
// level is won.
bool verifyReplay(const solver::Level& level, const std::string& text, long frames) {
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
    options.windowWidth = level.screenWidth;
    options.windowHeight = level.screenHeight;
    options.launch = solver::launchOptionsFor(level);
    engine::Application::runReport() = engine::RunReport();
    solver::markTutorialSeen(level.level);
    const int number = level.level;
    AppDelegate app([number]() -> engine::Scene* { return PlayScene::createScene(number); });
    desktop::DesktopRunner runner(options);
    const int code = runner.run(app);
    engine::AutoreleasePool::getInstance()->drain();
    desktop::Replay::setExpander(nullptr);
    ::unlink(path);
    return code == 0 && engine::Application::runReport().outcome == "won";
}

// The frame the moves win on in a run of this process; -1 when they do not win.
long wonFrame(const solver::Level& level, const std::vector<solver::Move>& moves, long maxFrames) {
    // Plays in this process, with no copies made. A level that does not start and moves the run
    // does not accept both count as not winning.
    solver::GameRun game(level);
    if (!game.ok() || !game.addMoves(moves)) return -1;
    // The frame budget counts from the end of the last move, not from the level's start: with a
    // last move ending at frame 500 and maxFrames 3600, play stops at frame 4100. With no moves it
    // counts from frame 0.
    const long last = moves.empty() ? 0 : solver::moveEnd(moves.back());
    while (game.frame() < last + maxFrames) {
        game.step();
        const std::string outcome = game.outcome();
        // The outcome is read after step() has moved the counter on, so the frame that brought it
        // is one less: a counter of 801 gives 800.
        if (outcome == "won") return game.frame() - 1;
        if (outcome == "lost") return -1;
    }
    return -1;
}

// How forgiving a solution is: the fewest frames any one of its moves leaves (-1 when a move cannot
// be timed), then the frames all of them leave together.
std::pair<long, long> forgiveness(const std::vector<solver::MoveWindow>& windows) {
    // Starts above every possible window, so the first one replaces it. An empty list is handled
    // at the return, so that this value never leaves the function.
    long tightest = LONG_MAX;
    long total = 0;
    for (const solver::MoveWindow& w : windows) {
        // Both ends are winning frames, hence the + 1: a window from 100 to 129 leaves 30 frames.
        const long frames = w.first < 0 ? -1 : w.last - w.first + 1;
        tightest = std::min(tightest, frames);
        // A move that could not be timed adds nothing to the total, though it does pull the
        // tightest down to -1. One such move beside a window of 30 frames gives {-1, 30}.
        total += std::max(0L, frames);
    }
    return {windows.empty() ? -1 : tightest, total};
}

// Prints one line for each move that has a window, then a grade for the whole solution taken from
// its tightest move.
void printWindows(const std::vector<solver::Move>& moves, const std::vector<solver::MoveWindow>& windows) {
    for (size_t i = 0; i < moves.size() && i < windows.size(); ++i) {
        const solver::MoveWindow& w = windows[i];
        if (w.first < 0) {
            std::printf("timing: move %zu (%s) could not be timed\n", i + 1,
                        solver::replayLine(moves[i]).c_str());
            continue;
        }
        // Seconds are worked out at 60 frames each, so 45 frames print as 0.75 s. A clipped window
        // prints "at least", since winning frames may go on past what was looked at.
        const long frames = w.last - w.first + 1;
        std::printf("timing: move %zu (%s) wins when started on frames %ld to %ld: %s%ld frames, %.2f s\n",
                    i + 1, solver::replayLine(moves[i]).c_str(), w.first, w.last,
                    w.clipped ? "at least " : "", frames, frames / 60.0);
    }
    const long tightest = forgiveness(windows).first;
    // A single move that could not be timed makes the tightest -1, and then no grade is given at
    // all.
    if (tightest > 0) {
        // Each limit belongs to the easier grade: 9 frames are exacting, 10 tight, 30 fair and 90
        // easy.
        const char* grade = tightest < 10   ? "exacting"
                            : tightest < 30 ? "tight"
                            : tightest < 90 ? "fair"
                                            : "easy";
        std::printf("grade: %zu move%s; the tightest leaves %ld frames (%.2f s): %s\n", moves.size(),
                    moves.size() == 1 ? "" : "s", tightest, tightest / 60.0, grade);
    }
}

// Whether the solution holds when the game's random draws differ: a player's game is seeded from the
// clock, and monsters choose their way with those draws.
int printSeeds(const solver::SearchOptions& s, const std::vector<solver::Move>& moves, int seeds) {
    int won = 0;
    std::string lost;
    for (int seed = 1; seed <= seeds; ++seed) {
        solver::Level level = s.level;
        level.seed = static_cast<uint64_t>(seed);
        if (wonFrame(level, moves, s.maxFrames) >= 0) {
            ++won;
        } else if (lost.size() < 60) {
            lost += (lost.empty() ? "" : ", ") + std::to_string(seed);
        }
    }
    std::printf("seeds: the solution wins with %d of %d random seeds (1 to %d)%s%s\n", won, seeds, seeds,
                lost.empty() ? "" : "; not with ", lost.c_str());
    if (won < seeds)
        std::printf("warning: the solution depends on the random draws; a player may need other timing\n");
    return won;
}

// Accidental wins: how many random plays win the level.
int printRandomPlays(const SolverOptions& o) {
    const solver::SearchOptions& s = o.search;
    const solver::RandomPlaysResult r =
        solver::randomPlays(s.level, o.randomPlays, o.randomSeed, s.window, s.maxFrames, s.jobs);
    std::printf(
        "random plays: %d of %d win by accident (1 to 3 moves each, chosen among those the game takes, at "
        "random moments of frames 1 to %ld; generator seed %llu)\n",
        r.wins, r.plays, r.horizon, static_cast<unsigned long long>(o.randomSeed));
    if (r.firstNumber >= 0) {
        std::string text;
        for (const solver::Move& m : r.first)
            text += (text.empty() ? "" : ", ") + solver::replayLine(m);
        std::printf("random plays: the first that wins, play %d: %s\n", r.firstNumber, text.c_str());
    }
    if (r.crashed > 0)
        std::fprintf(stderr, "level_solver: %ld random plays did not end normally\n", r.crashed);
    return r.crashed > 0 ? -1 : r.wins;
}

// What a designer should know about the board as it is set up: read after the level's first frame.
std::vector<std::string> boardWarningsOf(const solver::Level& level) {
    // boardWarnings() takes no argument and reads the game as it stands, so this run has to be
    // alive and one frame in when it is called. A level that does not start gives no warnings.
    solver::GameRun game(level);
    if (!game.ok()) return {};
    game.step();
    return boardWarnings();
}

int solve(const SolverOptions& o) {
    const solver::SearchOptions& s = o.search;
    Figures figures;
    const int level = s.level.level;
    solver::SearchResult r = solver::search(s);
    if (!r.playable && !r.timedOut) {
        std::fprintf(stderr, "level_solver: level %d cannot be played\n", level);
        return 1;
    }
    if (r.playable) {
        std::printf("level %d: %d rooms, %zu turning; with no move: %s", level, r.rooms,
                    r.turningRooms.size(), r.baseOutcome.c_str());
        if (r.baseEnd >= 0) std::printf(" at frame %ld", r.baseEnd);
        std::printf("\n");
        for (const std::string& warning : boardWarningsOf(s.level))
            std::printf("warning: %s\n", warning.c_str());
        if (r.baseOutcome == "won") std::printf("warning: level %d is won with no move at all\n", level);
    }
    // A level won with no move needs none: whatever wins the search saw meanwhile are longer.
    const bool untouchedWins = r.baseOutcome == "won";
    if (untouchedWins) {
        r.moves.clear();
        r.wins.clear();
    }
    bool isFound = r.found || untouchedWins;
    if (isFound && !untouchedWins && o.graded > 0) {
        // Of the wins seen with the fewest moves, the most forgiving: the one whose tightest move leaves
        // the player the most frames.
        std::vector<std::vector<solver::Move>> wins =
            r.wins.empty() ? std::vector<std::vector<solver::Move>>{r.moves} : r.wins;
        std::sort(wins.begin(), wins.end(), [](const auto& x, const auto& y) {
            return solver::replayText(0, x) < solver::replayText(0, y);
        });
        wins.erase(std::unique(wins.begin(), wins.end(),
                               [](const auto& x, const auto& y) {
                                   return solver::replayText(0, x) == solver::replayText(0, y);
                               }),
                   wins.end());
        if (wins.size() > o.graded) wins.resize(o.graded);
        std::pair<long, long> best{-2, -2};
        for (const auto& win : wins) {
            std::vector<solver::MoveWindow> windows = solver::moveWindows(s.level, win, s.maxFrames, s.jobs);
            const std::pair<long, long> score = forgiveness(windows);
            if (score > best) {
                best = score;
                r.moves = win;
                r.windows = windows;
            }
        }
        if (wins.size() > 1)
            std::printf("%zu solutions of %zu move%s seen; the most forgiving one follows\n", wins.size(),
                        r.moves.size(), r.moves.size() == 1 ? "" : "s");
    }
    if (isFound) {
        const std::string text = solver::replayText(level, r.moves);
        const long frame = wonFrame(s.level, r.moves, s.maxFrames);
        const long last = r.moves.empty() ? 0 : solver::moveEnd(r.moves.back());
        if (frame < 0 || !verifyReplay(s.level, text, last + s.maxFrames)) {
            std::printf("warning: the replay found does not win when played back; not written\n");
            isFound = false;
        } else {
            std::printf("shortest solution found: %zu move%s, won at frame %ld\n%s", r.moves.size(),
                        r.moves.size() == 1 ? "" : "s", frame, text.c_str());
            figures.wonFrame = frame;
            if (!r.windows.empty()) {
                printWindows(r.moves, r.windows);
                figures.tightest = forgiveness(r.windows).first;
            }
            if (o.seeds > 0) {
                figures.seeds = o.seeds;
                figures.seedsWon = printSeeds(s, r.moves, o.seeds);
            }
            if (!o.out.empty() && !engine::FileUtils::writeFileAtomically(o.out, text)) {
                std::fprintf(stderr, "level_solver: cannot write %s\n", o.out.c_str());
                return 1;
            }
        }
    }
    if (!isFound && r.timedOut) {
        std::printf("the search ran out of time after %.1f s; every sequence of up to %d move%s was tried\n",
                    r.seconds, r.depthCovered, r.depthCovered == 1 ? "" : "s");
    } else if (!isFound) {
        std::printf(
            "no winning replay within %d move%s (moves tried every %d frames while possible, each "
            "within %ld frames of the last)\n",
            s.depth, s.depth == 1 ? "" : "s", s.step, s.window);
    }
    if (r.found)
        std::printf("first win after %.2f s and %ld states; %zu win%s with as many moves gathered\n",
                    r.firstWinSeconds, r.firstWinStates, r.wins.size(), r.wins.size() == 1 ? "" : "s");
    if (r.playable) {
        figures.oneMoveTried = r.oneMoveTried;
        figures.oneMoveWins = r.oneMoveWins;
        std::printf("one move: %ld of the %ld one-move sequences tried win%s\n", r.oneMoveWins,
                    r.oneMoveTried,
                    r.oneMoveAll ? " (every one tried)" : " (the search stopped before trying them all)");
    }
    bool randomCrashed = false;
    if (r.playable && o.randomPlays > 0) {
        figures.randomPlays = o.randomPlays;
        figures.accidentalWins = printRandomPlays(o);
        randomCrashed = figures.accidentalWins < 0;
    }
    std::printf("%ld moves the game refused, each stopped at its drop\n", r.refused);
    std::printf("speed: %.0f states a second, %.0f frames a second, %d run%s at once\n",
                r.seconds > 0 ? r.states / r.seconds : 0.0, r.seconds > 0 ? r.frames / r.seconds : 0.0,
                s.jobs, s.jobs == 1 ? "" : "s");
    if (r.crashed > 0) {
        std::fprintf(stderr, "level_solver: %ld runs did not end normally\n", r.crashed);
    }
    std::printf("{\"level\":%d,\"found\":%s,\"moves\":%zu,\"seconds\":%.2f,\"states\":%ld%s}\n", level,
                isFound ? "true" : "false", isFound ? r.moves.size() : static_cast<size_t>(0), r.seconds,
                r.states, figuresJson(figures, s.level).c_str());
    return r.crashed > 0 || randomCrashed ? 1 : 0;
}

const char* kUsage =
    "usage: level_solver --level N [--level-map FILE] [--out FILE] [--max-seconds S]\n"
    "                    [--depth D] [--step F] [--window F] [--max-frames F] [--jobs N]\n"
    "                    [--grade N] [--seeds N] [--seed N] [--screen WxH] [--random N]\n"
    "                    [--random-seed N] [--resources DIR] [--verify REPLAY] [--verbose]\n";

// True only when the whole text is one number within low and high, both included. Text with no
// number and leftovers as in "12x" are refused, and so is "nan", which fails both comparisons.
// value is overwritten even when the result is false.
bool number(const char* text, double low, double high, double& value) {
    char* end = nullptr;
    value = std::strtod(text, &end);
    return end != text && *end == '\0' && value >= low && value <= high;
}

// "960x640": the screen's width and height in pixels.
bool screenSize(const char* text, int& width, int& height) {
    const char* x = std::strchr(text, 'x');
    if (!x) return false;
    double w = 0;
    double h = 0;
    const std::string first(text, x);
    if (!number(first.c_str(), 16, 16384, w) || !number(x + 1, 16, 16384, h)) return false;
    if (w != static_cast<int>(w) || h != static_cast<int>(h)) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

bool parse(int argc, char** argv, SolverOptions& o, std::string& error) {
    solver::SearchOptions& s = o.search;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--verbose") {
            s.verbose = true;
            continue;
        }
        if (i + 1 >= argc) {
            error = arg + " needs a value";
            return false;
        }
        const char* value = argv[++i];
        double v = 0;
        // The whole-number options and their ranges.
        struct Whole {
            const char* name;
            double low;
            double high;
        };
        static const Whole wholes[] = {
            {"--level", 1, 100000},   {"--depth", 1, 8},       {"--step", 1, 1e6},       {"--window", 1, 1e7},
            {"--max-frames", 1, 1e7}, {"--jobs", 1, 256},      {"--seed", 0, 4e9},       {"--grade", 0, 64},
            {"--seeds", 0, 1000},     {"--random", 0, 100000}, {"--random-seed", 0, 4e9}};
        const Whole* whole = nullptr;
        for (const Whole& w : wholes) {
            if (arg == w.name) whole = &w;
        }
        if (whole) {
            if (!number(value, whole->low, whole->high, v) || v != static_cast<long>(v)) {
                error = arg + " takes a whole number from " + std::to_string(static_cast<long>(whole->low)) +
                        " to " + std::to_string(static_cast<long>(whole->high));
                return false;
            }
            if (arg == "--level") s.level.level = static_cast<int>(v);
            if (arg == "--depth") s.depth = static_cast<int>(v);
            if (arg == "--step") s.step = static_cast<int>(v);
            if (arg == "--window") s.window = static_cast<long>(v);
            if (arg == "--max-frames") s.maxFrames = static_cast<long>(v);
            if (arg == "--jobs") s.jobs = static_cast<int>(v);
            if (arg == "--seed") s.level.seed = static_cast<uint64_t>(v);
            if (arg == "--grade") o.graded = static_cast<size_t>(v);
            if (arg == "--seeds") o.seeds = static_cast<int>(v);
            if (arg == "--random") o.randomPlays = static_cast<int>(v);
            if (arg == "--random-seed") o.randomSeed = static_cast<uint64_t>(v);
        } else if (arg == "--screen") {
            if (!screenSize(value, s.level.screenWidth, s.level.screenHeight)) {
                error = "--screen takes WIDTHxHEIGHT in pixels, for example 960x640";
                return false;
            }
        } else if (arg == "--level-map") {
            s.level.levelMap = value;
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
            s.maxSeconds = v;
        } else {
            error = "unknown option " + arg;
            return false;
        }
    }
    if (s.level.level <= 0) {
        error = "--level N is needed";
        return false;
    }
    s.wins = std::max(1, static_cast<int>(o.graded));
    return true;
}

// Whether the level exists and its map reads; the reason when not.
bool levelExists(const solver::Level& level, std::string& error) {
    // A map given by hand switches the test version on. This comes first because the search paths
    // below depend on it, and Assets.plist is named without a folder and so relies on those paths.
    CommonConstant::isTestVersion = !level.levelMap.empty();
    engine::FileUtils::getInstance()->setSearchPaths(
        AppDelegate::searchPathsFor("iPad", CommonConstant::isTestVersion));
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("Assets.plist");
    if (!level.levelMap.empty()) LevelInfo1::setMapFile(level.levelMap);
    std::string json;
    // The dump is made only to learn whether the level can be read; its text is thrown away.
    bool found = LevelDump::dumpLevel(level.level, json, error);
    // Lets go of what the check created, so that the runs started later from this process do not
    // begin with its leftovers.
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
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--help" || std::string(argv[i]) == "-h") {
            std::printf("%sSee tools/solver/README.md.\n", kUsage);
            return 0;
        }
    }
    if (!parse(argc, argv, o, error)) {
        std::fprintf(stderr, "level_solver: %s\n%s", error.c_str(), kUsage);
        return 2;
    }
    if (!o.search.verbose) engine::setLogSink([](const std::string&) {});
    if (o.search.jobs <= 0) o.search.jobs = std::max(1, static_cast<int>(::sysconf(_SC_NPROCESSORS_ONLN)));
    std::string& levelMap = o.search.level.levelMap;
    char cwd[PATH_MAX];
    if (!levelMap.empty() && !engine::FileUtils::isAbsolutePath(levelMap) && ::getcwd(cwd, sizeof cwd))
        levelMap = std::string(cwd) + "/" + levelMap;
    if (!levelMap.empty() && !engine::FileUtils::isRegularFile(levelMap)) {
        std::fprintf(stderr, "level_solver: no level map %s\n", levelMap.c_str());
        return 1;
    }
    // The runs keep their saved state (the tutorials marked seen) in a folder of their own.
    const solver::ScratchFiles files(o.resources);
    if (!files.error().empty()) {
        std::fprintf(stderr, "level_solver: %s\n", files.error().c_str());
        return 1;
    }
    int code = 0;
    if (!levelExists(o.search.level, error)) {
        std::fprintf(stderr, "level_solver: %s\n", error.c_str());
        code = 1;
    } else if (!o.verify.empty()) {
        desktop::Replay replay;
        std::string text;
        if (!replay.load(o.verify, error) || !engine::FileUtils::readFile(o.verify, text)) {
            std::fprintf(stderr, "level_solver: bad replay %s:\n%s\n", o.verify.c_str(), error.c_str());
            code = 1;
        } else {
            const bool won = verifyReplay(o.search.level, text, replay.lastFrame() + o.search.maxFrames);
            // A replay made of room verbs only is timed and graded as a found solution is.
            std::vector<solver::Move> moves;
            bool verbsOnly = true;
            for (const desktop::ReplayStep& step : replay.steps()) {
                const bool verb = (step.verb == "swap" || step.verb == "turn") && step.arguments.size() == 2;
                verbsOnly = verbsOnly && verb;
                if (verb)
                    moves.push_back({step.frame, step.verb == "swap", static_cast<int>(step.arguments[0]),
                                     static_cast<int>(step.arguments[1])});
            }
            Figures figures;
            if (won && verbsOnly && !moves.empty()) {
                figures.wonFrame = wonFrame(o.search.level, moves, o.search.maxFrames);
                if (figures.wonFrame >= 0) std::printf("won at frame %ld\n", figures.wonFrame);
                if (o.graded > 0) {
                    const std::vector<solver::MoveWindow> windows =
                        solver::moveWindows(o.search.level, moves, o.search.maxFrames, o.search.jobs);
                    printWindows(moves, windows);
                    figures.tightest = forgiveness(windows).first;
                }
                if (o.seeds > 0) {
                    figures.seeds = o.seeds;
                    figures.seedsWon = printSeeds(o.search, moves, o.seeds);
                }
            }
            bool randomCrashed = false;
            if (o.randomPlays > 0) {
                figures.randomPlays = o.randomPlays;
                figures.accidentalWins = printRandomPlays(o);
                randomCrashed = figures.accidentalWins < 0;
            }
            std::printf("{\"level\":%d,\"verified\":%s%s}\n", o.search.level.level, won ? "true" : "false",
                        figuresJson(figures, o.search.level).c_str());
            code = won && !randomCrashed ? 0 : 1;
        }
    } else {
        code = solve(o);
    }
    return code;
}
