// The desktop game: a window (or headless) around the engine and the game.

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <functional>
#include <string>

#include "DesktopRunner.h"
#include "Options.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/render/SpriteFrameCache.h"
#include "frame/AppDelegate.h"
#include "frame/CommonConstant.h"
#include "level/LevelDump.h"
#include "level/LevelInfo1.h"
#include "play/PlayScene.h"
#include "screens/MenuScene.h"

namespace {
// --dump-level N: print the level's record as JSON (from the level map with --test-version) and exit.
int dumpLevel(const desktop::Options& options) {
    CommonConstant::isTestVersion = options.launch.testVersion;
    // The pictures of the tablet class give the objects their boxes, as in a game on a tablet.
    engine::FileUtils::getInstance()->setSearchPaths(
        AppDelegate::searchPathsFor("iPad", options.launch.testVersion));
    std::string why;
    if (!engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(AppDelegate::CORE_ATLAS, &why)) {
        std::fprintf(stderr, "quorridor: no level can be measured without the core atlas %s: %s\n",
                     AppDelegate::CORE_ATLAS, why.c_str());
        return 1;
    }
    if (!options.launch.levelMapFile.empty()) LevelInfo1::setMapFile(options.launch.levelMapFile);
    std::string json;
    std::string error;
    bool found = LevelDump::dumpLevel(options.launch.dumpLevel, json, error);
    engine::AutoreleasePool::getInstance()->drain();
    if (!found) {
        std::fprintf(stderr, "quorridor: %s\n", error.c_str());
        return 1;
    }
    std::printf("%s\n", json.c_str());
    return 0;
}
}  // namespace

int main(int argc, char** argv) {
    desktop::Options options;
    std::string error;
    if (!desktop::parseOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "quorridor: %s\n%s", error.c_str(), desktop::usageText().c_str());
        return 2;
    }
    // A player's window shows warnings only; headless runs are tools and tests, whose log is their
    // output.
    if (!options.headless && !options.verbose) engine::setLogShowsEveryLine(false);
    if (options.help) {
        std::printf("%s", desktop::usageText().c_str());
        return 0;
    }
    if (options.version) {
        std::printf("%s", desktop::versionText());
        return 0;
    }
    if (!desktop::DesktopRunner::setUpFiles(options, error)) {
        std::fprintf(stderr, "quorridor: %s\n", error.c_str());
        return 1;
    }
    // A map named on the command line is found from the current folder first, then by the search paths.
    char cwd[PATH_MAX];
    std::string& map = options.launch.levelMapFile;
    if (!map.empty() && !engine::FileUtils::isAbsolutePath(map) && engine::FileUtils::isRegularFile(map) &&
        ::getcwd(cwd, sizeof cwd))
        map = std::string(cwd) + "/" + map;
    if (options.launch.dumpLevel > 0) return dumpLevel(options);
    // The game starts at its menu; --level N starts in the play scene of that level instead.
    const int startLevel = options.launch.startLevel;
    bool levelMissing = false;
    std::function<engine::Scene*()> firstScene = &MenuScene::createScene;
    if (startLevel > 0) {
        // Straight into a level the saved progress is neither read nor changed: runs repeat.
        engine::log("quorridor: level %d from the command line; the saved progress stays as it is",
                    startLevel);
        firstScene = [startLevel, &levelMissing]() -> engine::Scene* {
            engine::Scene* scene = PlayScene::createScene(startLevel);
            levelMissing = scene == nullptr;
            return scene;
        };
    }
    AppDelegate app(firstScene);
    desktop::DesktopRunner runner(options);
    int code = runner.run(app);
    if (levelMissing) {
        std::fprintf(stderr, "quorridor: level %d is not in the %s\n", startLevel,
                     options.launch.testVersion ? "level map" : "level table");
        return 2;
    }
    return code;
}
