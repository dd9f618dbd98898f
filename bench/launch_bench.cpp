// Launch to the first drawn frame: the game from nothing to the menu's first frame on screen, beside a
// bare SDL window's first (cleared) frame, in one run, at 1024x768 through SDL's GL renderer as the
// desktop game opens it. Each side is measured ROUNDS times, alternating; the medians are compared
// and the game's time is split into its steps:
// the window (the first pictures decoding beside it, as in the game), the launch handler before the menu
// (search paths, the shared atlas, the build settings, the key-value store), the menu's set-up (pictures,
// rooms, the hero's skeleton, the hand) and the first frame (update, drawing, the textures' upload and the
// present). Then the same as whole processes, as a player starts them: the game binary with --frames 1 (its
// menu's first frame drawn, then it exits) beside a bare SDL program that opens its window, presents a
// cleared frame and exits, in turns, medians compared (goal: the game at most 1.5 times the bare program).
// Needs a display (xvfb-run where none; `make bench` gives each benchmark a fresh virtual X server).

#include <SDL.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/base/FileUtils.h"
#include "engine/base/UserDefault.h"
#include "engine/render/Image.h"
#include "engine/render/NullRenderBackend.h"
#include "engine/render/Renderer.h"
#include "engine/render/SdlRenderBackend.h"
#include "engine/render/SdlWindow.h"
#include "engine/scene/Director.h"
#include "frame/AppDelegate.h"
#include "frame/CommonFunction.h"
#include "frame/GameBaseLayer.h"
#include "frame/NativeHelper.h"
#include "platform/desktop/DesktopHost.h"
#include "screens/MenuScene.h"
#include "support/RenderSync.h"

namespace {

constexpr int kRounds = 7;
constexpr int kWidth = 1024, kHeight = 768;

using Clock = std::chrono::steady_clock;
double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

using engine::SdlWindow;

// The window and GL renderer as the desktop game makes them.
bool openWindow(SdlWindow& w) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) return false;
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    return w.open({"launch bench", kWidth, kHeight, true, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI});
}

void closeWindow(SdlWindow& w) {
    w.close();
    SDL_Quit();
}

double bareFirstFrame() {
    const Clock::time_point start = Clock::now();
    SdlWindow w;
    if (!openWindow(w)) {
        std::fprintf(stderr, "launch bench: no window: %s\n", SDL_GetError());
        closeWindow(w);
        return -1.0;
    }
    SDL_SetRenderDrawColor(w.renderer(), 0, 0, 0, 255);
    SDL_RenderClear(w.renderer());
    SDL_RenderPresent(w.renderer());
    sync(w.renderer());
    const double ms = msSince(start);
    closeWindow(w);
    return ms;
}

struct GameTimes {
    double window = 0, launch = 0, menu = 0, frame = 0, draw = 0;
    double total() const { return window + launch + menu + frame; }
};

// Decoding the menu's two full-screen pictures alone, after the run (the files are in the page cache).
double decodeFullScreenPictures() {
    engine::FileUtils::getInstance()->setSearchPaths({"iPad/Menu"});
    const Clock::time_point start = Clock::now();
    for (const char* name : {"menu_background.png", "menu_light.png"}) {
        engine::Image image;
        if (!image.initWithImageFile(name)) return -1.0;
    }
    return msSince(start);
}

bool gameFirstFrame(const std::string& dataDir, GameTimes& times) {
    auto* director = engine::Director::getInstance();
    auto* files = engine::FileUtils::getInstance();
    files->setResourceRoot(QUORRIDOR_RESOURCES_DIR);
    files->setWritablePath(dataDir);
    engine::AudioEngine::getInstance()->setBackend(std::make_unique<engine::SilentAudioBackend>());

    double menuMs = 0;
    AppDelegate app([&menuMs] {
        const Clock::time_point made = Clock::now();
        engine::Scene* scene = MenuScene::createScene();
        menuMs = msSince(made);
        return scene;
    });
    Clock::time_point start = Clock::now();
    // As the desktop game does: the first pictures decode while the window opens.
    director->setFrameSize(engine::Size(kWidth, kHeight));
    app.applicationWillOpenWindow();
    SdlWindow w;
    if (!openWindow(w)) {
        std::fprintf(stderr, "launch bench: no window: %s\n", SDL_GetError());
        closeWindow(w);
        return false;
    }
    engine::SdlRenderBackend* backend = w.attachTo(director->getRenderer());
    int pw = 0, ph = 0;
    SDL_GetRendererOutputSize(w.renderer(), &pw, &ph);
    director->setFrameSize(engine::Size(float(pw), float(ph)));
    desktop::DesktopHost host(dataDir);
    host.install();
    times.window = msSince(start);

    start = Clock::now();
    app.initGLContextAttrs();
    const bool launched = app.applicationDidFinishLaunching();
    times.menu = menuMs;
    times.launch = msSince(start) - menuMs;

    start = Clock::now();
    director->mainLoop(1.0f / 60.0f);
    times.draw = msSince(start);
    backend->present();
    sync(w.renderer());
    times.frame = msSince(start);

    host.uninstall();
    director->reset();
    director->getRenderer()->setBackend(new engine::NullRenderBackend());
    engine::UserDefault::destroyInstance();
    NativeHelper::setBackend(nullptr);
    CommonFunction::reset();
    GameBaseLayer::resetSharedState();
    MenuScene::resetRunState();
    engine::AudioEngine::getInstance()->setBackend(nullptr);
    closeWindow(w);
    return launched;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// A whole process from its start to its exit, in milliseconds; negative when it fails.
double processMs(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const Clock::time_point start = Clock::now();
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) return -1.0;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1.0;
    return msSince(start);
}

// The game as a player starts it (its first frame drawn, then it exits: --frames 1) beside the bare
// SDL program doing the same with a cleared frame, in turns.
bool wholeProcesses(const std::string& dataDir, double& bareMs, double& gameMs) {
    const std::vector<std::string> game = {
        QUORRIDOR_GAME_PATH, "--frames", "1", "--data-dir", dataDir, "--resources", QUORRIDOR_RESOURCES_DIR};
    const std::vector<std::string> bare = {QUORRIDOR_BARE_PATH};
    // A first start of each, untimed: the files in the page cache, the data folder made.
    if (processMs(bare) < 0 || processMs(game) < 0) return false;
    std::vector<double> b, g;
    for (int round = 0; round < kRounds; ++round) {
        b.push_back(processMs(bare));
        g.push_back(processMs(game));
        if (b.back() < 0 || g.back() < 0) return false;
    }
    bareMs = median(b);
    gameMs = median(g);
    return true;
}

}  // namespace

int main() {
    const std::string dataDir = (std::filesystem::temp_directory_path() / "quorridor-launch-bench").string();
    std::filesystem::remove_all(dataDir);
    std::filesystem::create_directories(dataDir);
    std::vector<double> bare, game, window, launch, menu, frame, draw;
    for (int round = 0; round < kRounds; ++round) {
        const double b = bareFirstFrame();
        GameTimes t;
        if (b < 0 || !gameFirstFrame(dataDir, t)) return 1;
        bare.push_back(b);
        game.push_back(t.total());
        window.push_back(t.window);
        launch.push_back(t.launch);
        menu.push_back(t.menu);
        frame.push_back(t.frame);
        draw.push_back(t.draw);
    }
    double bareProcess = 0, gameProcess = 0;
    if (!wholeProcesses(dataDir, bareProcess, gameProcess)) {
        std::fprintf(stderr, "launch bench: cannot start the game or the bare program\n");
        return 1;
    }
    std::filesystem::remove_all(dataDir);
    const double ratio = median(game) / median(bare);
    std::printf(
        "launch to first frame at %dx%d, median of %d rounds (first round: bare %.1f ms, game %.1f ms)\n",
        kWidth, kHeight, kRounds, bare.front(), game.front());
    std::printf("  bare SDL window        %8.2f ms\n", median(bare));
    std::printf("  game, menu drawn       %8.2f ms\n", median(game));
    std::printf("    window and host      %8.2f ms\n", median(window));
    std::printf("    launch handler       %8.2f ms  (search paths, atlas, build settings, store)\n",
                median(launch));
    std::printf("    menu set-up          %8.2f ms  (pictures, rooms, hero skeleton, hand)\n", median(menu));
    std::printf("    first frame          %8.2f ms  (update, drawing, texture upload, present)\n",
                median(frame));
    std::printf("      of which the draw  %8.2f ms  (the rest: the GL driver finishing and presenting)\n",
                median(draw));
    std::printf("  decoding the menu's two full-screen pictures alone: %.2f ms\n",
                decodeFullScreenPictures());
    std::printf("  ratio game / bare      %8.2f\n", ratio);
    std::printf("whole processes, start to exit with the first frame drawn, median of %d rounds\n", kRounds);
    std::printf("  bare SDL program       %8.2f ms\n", bareProcess);
    std::printf("  game (--frames 1)      %8.2f ms\n", gameProcess);
    std::printf("  ratio game / bare      %8.2f    (goal: at most 1.5)\n", gameProcess / bareProcess);
    return 0;
}
