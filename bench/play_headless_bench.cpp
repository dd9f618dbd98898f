// Frames per second of levels played headless, beside the engine's bare headless loop in the same
// run: what the play field costs a frame, for the solver and for replays in CI.
//
//   play_headless_bench                      # the three benchmark plays, each with its goal
//   play_headless_bench LEVEL_MAP [LEVEL]    # level LEVEL (default 1) of a map
//
// The three plays: bench/levels/largest.tmx (twelve rooms, eight characters; goal 150,000 frames a
// second), built-in level 114 (goal 500,000) and bench/levels/crowded.tmx (sixteen characters in
// three rooms; goal 16.7 us a frame, a frame of real time on one core with room to spare for
// nothing else). Each line gives frames a second, microseconds a frame, the mean number of
// characters on the board over the frames counted, and the goal met or missed. Last, the largest
// level once with every frame drawn into the null backend's record and once with nothing drawn (as
// headless runs play), and the ratio of the two.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/base/FileUtils.h"
#include "engine/render/NullRenderBackend.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "frame/AppDelegate.h"
#include "frame/CommonConstant.h"
#include "level/LevelInfo1.h"
#include "play/PlayScene.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kFrames = 30000;
// Each play is measured this many times and the median kept: a loaded machine slows some rounds.
constexpr int kRounds = 5;

double secondsFor(int frames) {
    auto* director = Director::getInstance();
    auto start = std::chrono::steady_clock::now();
    for (int f = 0; f < frames; ++f)
        director->mainLoop(kFrame);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void report(const char* what, int frames, double seconds) {
    std::printf("%-34s %6d frames in %.3f s: %9.0f frames per second (%6.1f x real time)\n", what, frames,
                seconds, frames / seconds, frames / seconds / 60.0);
}

struct Play {
    std::string name;
    int plays = 0;
    int frames = 0;
    double seconds = 0.0;
    double characterFrames = 0.0;  // characters on the board, summed over the frames counted
    size_t rooms = 0;
    size_t characters = 0;  // at the start
    bool ok = false;
};

// Plays `level` of the map (or of the built-in table when `map` is empty) for kFrames frames in
// play. A level that is over costs next to nothing a frame and would flatter the figure: only frames
// in play are counted, and the level starts again whenever it ends (won or lost).
Play play(const std::string& map, int level, const std::string& name) {
    Play result;
    result.name = name;
    CommonConstant::isTestVersion = !map.empty();
    if (!map.empty()) LevelInfo1::setMapFile(map);
    auto* director = Director::getInstance();
    while (result.frames < kFrames) {
        Scene* scene = PlayScene::createScene(level);
        if (!scene) {
            std::fprintf(stderr, "play_headless_bench: cannot play %s\n", name.c_str());
            return result;
        }
        director->replaceScene(scene);
        director->mainLoop(kFrame);
        director->mainLoop(kFrame);
        if (result.plays++ == 0) {
            result.rooms = PlayScene::_listRooms.size();
            result.characters = PlayScene::_listRunningCharacters.size();
        }
        auto start = std::chrono::steady_clock::now();
        int frames = 0;
        size_t onBoard = 0;
        while (result.frames + frames < kFrames && !CommonConstant::isEndGame) {
            director->mainLoop(kFrame);
            onBoard += PlayScene::_listRunningCharacters.size();
            ++frames;
        }
        result.seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        result.frames += frames;
        result.characterFrames += double(onBoard);
        if (frames == 0) return result;
    }
    result.ok = true;
    return result;
}

// The median of kRounds plays by time a frame.
Play medianPlay(const std::string& map, int level, const std::string& name) {
    std::vector<Play> rounds;
    for (int i = 0; i < kRounds; ++i) {
        rounds.push_back(play(map, level, name));
        if (!rounds.back().ok) return rounds.back();
    }
    std::sort(rounds.begin(), rounds.end(),
              [](const Play& a, const Play& b) { return a.seconds / a.frames < b.seconds / b.frames; });
    return rounds[rounds.size() / 2];
}

// One line of a play; `goal` is frames a second when `perSecond`, else microseconds a frame.
bool print(const Play& p, double goal, bool perSecond) {
    const double fps = p.frames / p.seconds;
    const double us = 1e6 * p.seconds / p.frames;
    const bool met = perSecond ? fps >= goal : us <= goal;
    std::printf("%s: %zu rooms, %zu characters, %d plays (the median of %d rounds)\n", p.name.c_str(),
                p.rooms, p.characters, p.plays, kRounds);
    std::printf(
        "  %6d frames in play in %.3f s: %9.0f frames per second, %6.2f us a frame, %.1f characters "
        "on the board on average\n",
        p.frames, p.seconds, fps, us, p.characterFrames / p.frames);
    if (goal > 0.0) {
        if (perSecond)
            std::printf("  goal >= %.0f frames per second: %s (%.2f x the goal)\n", goal,
                        met ? "met" : "MISSED", fps / goal);
        else
            std::printf("  goal <= %.1f us a frame: %s (%.2f x the goal)\n", goal, met ? "met" : "MISSED",
                        us / goal);
    }
    return met;
}

}  // namespace

int main(int argc, char** argv) {
    auto* director = Director::getInstance();
    director->setFrameSize(Size(1024, 768));
    director->setDesignResolutionSize(1024, 768);
    auto* files = FileUtils::getInstance();
    files->setResourceRoot(QUORRIDOR_RESOURCES_DIR);
    files->setSearchPaths(AppDelegate::searchPathsFor("iPad", true));
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile("Assets.plist");
    CommonConstant::applyUnitSize(CommonConstant::UNIT_SIZE_IPAD);

    // The bare loop: an empty scene.
    director->runWithScene(Scene::create());
    director->mainLoop(kFrame);
    report("bare headless loop", kFrames, secondsFor(kFrames));

    int status = 0;
    if (argc > 1) {
        const int level = argc > 2 ? std::atoi(argv[2]) : 1;
        Play p = medianPlay(argv[1], level, std::string(argv[1]) + " level " + std::to_string(level));
        if (!p.ok)
            status = 1;
        else
            print(p, 0.0, true);
    } else {
        const std::string levels = std::string(QUORRIDOR_BENCH_DIR) + "/levels/";
        struct Case {
            const char* map;  // under bench/levels, or null for the built-in table
            int level;
            const char* name;
            double goal;
            bool perSecond;
        };
        const Case cases[] = {
            {"largest.tmx", 1, "bench/levels/largest.tmx", 150000.0, true},
            {nullptr, 114, "built-in level 114", 500000.0, true},
            {"crowded.tmx", 1, "bench/levels/crowded.tmx", 16.7, false},
        };
        for (const Case& c : cases) {
            Play p = medianPlay(c.map ? levels + c.map : std::string(), c.level, c.name);
            if (!p.ok) {
                status = 1;
                continue;
            }
            print(p, c.goal, c.perSecond);
        }
        // What not drawing an unseen frame gains, in this run: the largest level again with the null
        // backend recording what is drawn, so that every node is visited and drawn as in the window.
        auto* backend = dynamic_cast<NullRenderBackend*>(director->getRenderer()->getBackend());
        if (backend) {
            backend->setRecording(true);
            Play drawn = medianPlay(levels + "largest.tmx", 1,
                                    "bench/levels/largest.tmx, every frame drawn (recorded)");
            backend->setRecording(false);
            Play unseen = medianPlay(levels + "largest.tmx", 1, "bench/levels/largest.tmx, nothing drawn");
            if (drawn.ok && unseen.ok) {
                print(drawn, 0.0, true);
                print(unseen, 0.0, true);
                std::printf("  a frame nobody looks at costs %.2f of one drawn\n",
                            (unseen.seconds / unseen.frames) / (drawn.seconds / drawn.frames));
            }
        }
    }
    director->reset();
    return status;
}
