// CPU per frame of the idle menu in the window, beside a bare SDL program that draws the menu's two
// full-screen pictures (menu_background.png, menu_light.png) blended once a frame, in one run, at
// 1024x768. CPU is the whole process's (the software GL's threads included), per frame drawn and
// presented, frames unpaced. The two sides run in turns, in rounds, and each keeps its median round.
// Goal: the menu at most 1.0 times the bare program. Both run once through SDL's OpenGL renderer
// (Mesa's software GL where there is no GPU) and once through SDL's own software renderer, so the
// two can be compared on the same frames. Needs a display (xvfb-run where none).

#include <SDL.h>
#include <time.h>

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

constexpr int kWidth = 1024, kHeight = 768;
constexpr int kRounds = 7;
constexpr int kFramesPerRound = 40;

double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

using Clock = std::chrono::steady_clock;

struct Figures {
    double cpuMs, wallMs;
};

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Runs `frame` for a round and gives CPU and wall time per frame.
template <typename F>
Figures timeRound(SDL_Renderer* renderer, F&& frame) {
    sync(renderer);
    const double cpu0 = cpuSeconds();
    const Clock::time_point wall0 = Clock::now();
    for (int i = 0; i < kFramesPerRound; ++i)
        frame();
    sync(renderer);
    return {(cpuSeconds() - cpu0) * 1000.0 / kFramesPerRound,
            std::chrono::duration<double, std::milli>(Clock::now() - wall0).count() / kFramesPerRound};
}

SDL_Texture* uploadPicture(SDL_Renderer* renderer, const char* name) {
    engine::Image image;
    if (!image.initWithImageFile(name)) return nullptr;
    SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                       image.getWidth(), image.getHeight());
    if (!t) return nullptr;
    SDL_UpdateTexture(t, nullptr, image.getData(), image.getWidth() * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    return t;
}

struct Result {
    Figures bare, menu;
};

// One renderer: the bare program's frames and the menu's, in turns.
bool measure(bool software, Result& out) {
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    engine::SdlWindow window;
    engine::SdlWindow::Settings settings{"menu bench", kWidth, kHeight, true, SDL_WINDOW_ALLOW_HIGHDPI,
                                         software};
    if (!window.open(settings)) {
        std::fprintf(stderr, "menu bench: %s\n", window.error().c_str());
        return false;
    }
    SDL_Renderer* renderer = window.renderer();
    auto* director = engine::Director::getInstance();
    engine::SdlRenderBackend* backend = window.attachTo(director->getRenderer());

    // The bare program: its own copies of the two pictures, blended over a cleared frame.
    const std::vector<std::string> paths = engine::FileUtils::getInstance()->getSearchPaths();
    engine::FileUtils::getInstance()->setSearchPaths({"iPad/Menu"});
    SDL_Texture* background = uploadPicture(renderer, "menu_background.png");
    SDL_Texture* light = uploadPicture(renderer, "menu_light.png");
    engine::FileUtils::getInstance()->setSearchPaths(paths);
    if (!background || !light) {
        std::fprintf(stderr, "menu bench: cannot read the menu's pictures\n");
        return false;
    }
    auto bareFrame = [&] {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        SDL_RenderCopy(renderer, background, nullptr, nullptr);
        SDL_RenderCopy(renderer, light, nullptr, nullptr);
        SDL_RenderPresent(renderer);
    };
    auto menuFrame = [&] {
        director->mainLoop(1.0f / 60.0f);
        backend->present();
    };
    for (int i = 0; i < 10; ++i) {  // warm-up: uploads, shader builds
        bareFrame();
        menuFrame();
    }
    std::vector<double> bareCpu, bareWall, menuCpu, menuWall;
    for (int round = 0; round < kRounds; ++round) {
        Figures b = timeRound(renderer, bareFrame);
        Figures m = timeRound(renderer, menuFrame);
        bareCpu.push_back(b.cpuMs);
        bareWall.push_back(b.wallMs);
        menuCpu.push_back(m.cpuMs);
        menuWall.push_back(m.wallMs);
    }
    out.bare = {median(bareCpu), median(bareWall)};
    out.menu = {median(menuCpu), median(menuWall)};

    SDL_DestroyTexture(background);
    SDL_DestroyTexture(light);
    window.close();
    return true;
}

}  // namespace

int main() {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        std::fprintf(stderr, "menu bench: no display (%s); run it under xvfb-run\n", SDL_GetError());
        return 1;
    }
    const std::string dataDir = (std::filesystem::temp_directory_path() / "quorridor-menu-bench").string();
    std::filesystem::remove_all(dataDir);
    std::filesystem::create_directories(dataDir);
    auto* director = engine::Director::getInstance();
    auto* files = engine::FileUtils::getInstance();
    files->setResourceRoot(QUORRIDOR_RESOURCES_DIR);
    files->setWritablePath(dataDir);
    engine::AudioEngine::getInstance()->setBackend(std::make_unique<engine::SilentAudioBackend>());
    director->setFrameSize(engine::Size(kWidth, kHeight));
    desktop::DesktopHost host(dataDir);
    host.install();
    AppDelegate app([] { return MenuScene::createScene(); });
    app.initGLContextAttrs();
    if (!app.applicationDidFinishLaunching()) return 1;

    Result gl{}, software{};
    const bool haveGl = measure(false, gl);
    const bool haveSoftware = measure(true, software);

    std::printf("menu frame at %dx%d, CPU of the whole process per frame, median of %d rounds of %d frames\n",
                kWidth, kHeight, kRounds, kFramesPerRound);
    auto line = [](const char* name, const Result& r) {
        std::printf(
            "  %-9s bare two pictures %6.2f ms CPU (%5.2f ms wall), menu %6.2f ms CPU (%5.2f ms wall), "
            "ratio %.2f\n",
            name, r.bare.cpuMs, r.bare.wallMs, r.menu.cpuMs, r.menu.wallMs, r.menu.cpuMs / r.bare.cpuMs);
    };
    if (haveGl) line("OpenGL", gl);
    if (haveSoftware) line("software", software);
    if (haveGl && haveSoftware)
        std::printf("  menu through the software renderer / through OpenGL: %.2f CPU, %.2f wall\n",
                    software.menu.cpuMs / gl.menu.cpuMs, software.menu.wallMs / gl.menu.wallMs);
    std::printf("  goal: the menu through OpenGL at most 1.0 times the bare program\n");

    host.uninstall();
    director->reset();
    engine::UserDefault::destroyInstance();
    NativeHelper::setBackend(nullptr);
    CommonFunction::reset();
    GameBaseLayer::resetSharedState();
    MenuScene::resetRunState();
    engine::AudioEngine::getInstance()->setBackend(nullptr);
    std::filesystem::remove_all(dataDir);
    SDL_Quit();
    return haveGl ? 0 : 1;
}
