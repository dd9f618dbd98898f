// Frames per second of a level played headless, beside the engine's bare headless loop in the same
// run: what the play field costs a frame, for the solver and for replays in CI (the goal is 60,000
// frames a second on one core, 1,000 times real time).
//
//   play_headless_bench [LEVEL_MAP [LEVEL]]
// plays level LEVEL (default 1) of LEVEL_MAP (default bench/levels/largest.tmx); without that map it
// plays the built-in level with the most rooms.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/base/FileUtils.h"
#include "engine/base/Ref.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "frame/AppDelegate.h"
#include "frame/CommonConstant.h"
#include "level/LevelData.h"
#include "level/LevelInfo1.h"
#include "play/PlayScene.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kFrames = 20000;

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

}  // namespace

int main(int argc, char** argv) {
    const std::string shown = argc > 1 ? argv[1] : "bench/levels/largest.tmx";
    std::string map =
        argc > 1 ? argv[1] : std::string(QUORRIDOR_RESOURCES_DIR) + "/../bench/levels/largest.tmx";
    int level = argc > 2 ? std::atoi(argv[2]) : 1;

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

    std::string name;
    bool fromMap = FileUtils::isRegularFile(map);
    if (fromMap) {
        CommonConstant::isTestVersion = true;
        LevelInfo1::setMapFile(map);
        name = shown + " level " + std::to_string(level);
    } else {
        CommonConstant::isTestVersion = false;
        size_t mostRooms = 0;
        for (int candidate = 1; candidate <= LevelData::getMaxLevel(); ++candidate) {
            LevelData table;
            LevelInfo* info = table.getLevelInfo(candidate);
            if (!info || info->getListRoomConfig().size() <= mostRooms) continue;
            mostRooms = info->getListRoomConfig().size();
            level = candidate;
        }
        AutoreleasePool::getInstance()->drain();
        name = "built-in level " + std::to_string(level) + " (no " + shown + ")";
    }
    // A level that is over costs next to nothing a frame and would flatter the figure: only frames in
    // play are counted, and the level starts again whenever it ends (won or lost).
    int played = 0, rounds = 0;
    double seconds = 0.0;
    while (played < kFrames) {
        Scene* scene = PlayScene::createScene(level);
        if (!scene) {
            std::fprintf(stderr, "play_headless_bench: cannot play %s\n", name.c_str());
            director->reset();
            return 1;
        }
        director->replaceScene(scene);
        director->mainLoop(kFrame);
        director->mainLoop(kFrame);
        if (rounds++ == 0)
            std::printf("playing %s: %zu rooms, %zu characters\n", name.c_str(), PlayScene::_listRooms.size(),
                        PlayScene::_listRunningCharacters.size());
        auto start = std::chrono::steady_clock::now();
        int frames = 0;
        while (played + frames < kFrames && !CommonConstant::isEndGame) {
            director->mainLoop(kFrame);
            ++frames;
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        played += frames;
        if (frames == 0) break;
    }
    std::printf("(%d plays of the level)\n", rounds);
    report("play scene, headless, in play", played, seconds);
    director->reset();
    return 0;
}
