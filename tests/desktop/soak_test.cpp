// A soak: the whole game, from its first start at the menu through level 1 won and saved, played from
// its replay three times in one process as the desktop runs it. Under LeakSanitizer the process must
// end with nothing leaked, and the heap in use after the third round may be no larger than after the
// first: whatever a round keeps (caches, listeners, scenes) it must give back or reuse.

#include <gtest/gtest.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "frame/AppDelegate.h"
#include "frame/CommonConstant.h"
#include "frame/CommonFunction.h"
#include "frame/GameBaseLayer.h"
#include "frame/GlobalConstant.h"
#include "frame/NativeHelper.h"
#include "platform/desktop/DesktopRunner.h"
#include "platform/desktop/Options.h"
#include "screens/MenuScene.h"

#if defined(__SANITIZE_ADDRESS__)
#define QUORRIDOR_SANITIZER_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUORRIDOR_SANITIZER_HEAP 1
#endif
#endif
#ifdef QUORRIDOR_SANITIZER_HEAP
// The sanitizer runtime's count of the bytes its allocator has handed out and not yet taken back
// (its header is not installed with every compiler).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace fs = std::filesystem;

namespace {

// Bytes handed out by the allocator and not yet freed: the sanitizer's count when it owns the heap,
// else the C library's.
size_t heapInUse() {
#ifdef QUORRIDOR_SANITIZER_HEAP
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}

// One start of the game as `quorridor --headless` makes it, on a fresh data dir, to its end.
int playOnce(const std::vector<std::string>& arguments) {
    std::vector<const char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(argument.c_str());
    desktop::Options options;
    std::string error;
    if (!desktop::parseOptions(static_cast<int>(argv.size()), argv.data(), options, error) ||
        !desktop::DesktopRunner::setUpFiles(options, error)) {
        ADD_FAILURE() << error;
        return -1;
    }
    int code = 0;
    {
        AppDelegate app([] { return MenuScene::createScene(); });
        desktop::DesktopRunner runner(options);
        code = runner.run(app);
    }
    // What the end of the process would drop.
    engine::AutoreleasePool::getInstance()->drain();
    NativeHelper::setBackend(nullptr);
    CommonFunction::reset();
    GameBaseLayer::resetSharedState();
    MenuScene::resetRunState();
    GlobalConstant::curGameLayer = nullptr;
    CommonConstant::currentLevel = 0;
    CommonConstant::currentSceneLayer = nullptr;
    return code;
}

}  // namespace

TEST(WholeGameSoak, ThreeRoundsOfTheWholeGameKeepNoMoreHeapThanOne) {
    const engine::LogSink previous = engine::setLogSink([](const std::string&) {});
    const fs::path dataDir = fs::temp_directory_path() / ("quorridor-soak-" + std::to_string(::getpid()));
    const std::vector<std::string> arguments = {
        "quorridor",   "--headless",
        "--frames",    "1500",
        "--resources", QUORRIDOR_RESOURCES_DIR,
        "--data-dir",  dataDir.string(),
        "--replay",    std::string(QUORRIDOR_FIXTURES_DIR) + "/replays/first_start_pass_level_1.replay"};
    std::vector<size_t> heap;
    heap.reserve(3);  // made before the first count, so the figures do not count their own list
    for (int round = 1; round <= 3; ++round) {
        fs::remove_all(dataDir);
        fs::create_directories(dataDir);
        ASSERT_EQ(0, playOnce(arguments)) << "round " << round;
        // The round played the whole game: level 1 was passed and saved, its tutorial seen.
        std::string settings;
        ASSERT_TRUE(engine::FileUtils::readFile((dataDir / "UserDefault.xml").string(), settings));
        EXPECT_NE(std::string::npos, settings.find("<bool key=\"TUTORIAL_1\" value=\"true\"/>"))
            << "round " << round;
        EXPECT_TRUE(fs::is_regular_file(dataDir / "currentLevel.gamedata")) << "round " << round;
        heap.push_back(heapInUse());
        std::printf("soak: heap in use after round %d: %zu bytes\n", round, heap.back());
    }
    fs::remove_all(dataDir);
    engine::setLogSink(previous);
    std::printf("soak: round 3 minus round 1: %+lld bytes, round 2 minus round 1: %+lld bytes\n",
                static_cast<long long>(heap[2]) - static_cast<long long>(heap[0]),
                static_cast<long long>(heap[1]) - static_cast<long long>(heap[0]));
    EXPECT_LE(heap[2], heap[0]) << "the heap grew from round 1 to round 3";
}
