// The desktop game: a window (or headless) around the engine and the game.

#include <cstdio>

#include "DesktopRunner.h"
#include "Options.h"
#include "SmokeScene.h"
#include "frame/AppDelegate.h"

int main(int argc, char** argv) {
    desktop::Options options;
    std::string error;
    if (!desktop::parseOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "quorridor: %s\n%s", error.c_str(), desktop::usageText().c_str());
        return 2;
    }
    if (options.help) {
        std::printf("%s", desktop::usageText().c_str());
        return 0;
    }
    if (!desktop::DesktopRunner::setUpFiles(options, error)) {
        std::fprintf(stderr, "quorridor: %s\n", error.c_str());
        return 1;
    }
    // The menu is not built yet: the smoke scene stands in as the first scene.
    AppDelegate app(&desktop::SmokeScene::createScene);
    desktop::DesktopRunner runner(options);
    return runner.run(app);
}
