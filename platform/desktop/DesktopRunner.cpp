#include "DesktopRunner.h"

#include <SDL.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <memory>
#include <thread>

#include "DesktopHost.h"
#include "FramePacer.h"
#include "RoomVerbs.h"
#include "WindowInput.h"
#include "WindowMode.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/MixerAudioBackend.h"
#include "engine/base/Application.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/UserDefault.h"
#include "engine/event/Event.h"
#include "engine/event/EventDispatcher.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/SdlRenderBackend.h"
#include "engine/render/SdlWindow.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "frame/AppDelegate.h"

namespace desktop {

namespace {
// The step is a constant and not measured time, so game time follows from the number of frames:
// 120 frames are two seconds, however long they took to compute.
constexpr float kFrameTime = 1.0f / 60.0f;

std::string executableDir() {
    char buffer[PATH_MAX];
    // readlink does not end the text with a zero byte, so one byte of the buffer is held back for
    // it.
    ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return ".";
    buffer[n] = '\0';
    return engine::FileUtils::directoryOf(buffer);
}

// A folder typed on the command line is taken from the current folder, once: every file of the game
// is found under the root made here, so a relative root would be joined onto itself.
std::string absoluteFolder(const std::string& dir) {
    if (engine::FileUtils::isAbsolutePath(dir)) return dir;
    char cwd[PATH_MAX];
    if (!::getcwd(cwd, sizeof cwd)) return dir;
    std::string base = cwd;
    if (base.back() != '/') base += '/';
    return base + dir;
}

std::string findResources(const std::string& given) {
    if (!given.empty()) return engine::FileUtils::isDirectory(given) ? absoluteFolder(given) : "";
    std::string exe = executableDir();
    for (const char* candidate : {"Resources", "../Resources", "../share/quorridor/Resources"}) {
        std::string dir = exe + candidate;
        if (!engine::FileUtils::isDirectory(dir)) continue;
        // Named without the "bin/.." of the way there (the log says which folder was taken).
        char resolved[PATH_MAX];
        return ::realpath(dir.c_str(), resolved) ? std::string(resolved) : dir;
    }
    return "";
}

// The window shows the game's icon, the picture the desktop entry names. A missing or unreadable
// icon leaves the window manager's default and says so once.
void setWindowIcon(SDL_Window* window) {
    const std::string path =
        engine::FileUtils::getInstance()->getResourceRoot() + "/" + DesktopRunner::kWindowIcon;
    engine::Image* icon = new engine::Image();
    if (engine::FileUtils::isRegularFile(path) && icon->initWithImageFile(path) && icon->isValid()) {
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
            const_cast<unsigned char*>(icon->getData()), icon->getWidth(), icon->getHeight(), 32,
            icon->getWidth() * 4, SDL_PIXELFORMAT_RGBA32);
        if (surface) {
            SDL_SetWindowIcon(window, surface);
            SDL_FreeSurface(surface);
            engine::log("quorridor: window icon %s", path.c_str());
        } else {
            engine::logWarning("quorridor: the window icon cannot be made: %s", SDL_GetError());
        }
    } else {
        engine::logWarning("quorridor: no window icon at %s", path.c_str());
    }
    icon->release();
}

std::string jsonEscape(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            // The escape is six characters and a terminator, which fits in eight bytes.
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += c;
        }
    }
    return out;
}
}  // namespace

DesktopRunner::DesktopRunner(Options options) : _options(std::move(options)) {}

bool DesktopRunner::setUpFiles(const Options& options, std::string& error) {
    std::string resources = findResources(options.resourcesDir);
    if (resources.empty()) {
        error = options.resourcesDir.empty() ? "cannot find the game's Resources folder (try --resources DIR)"
                                             : "no folder " + options.resourcesDir;
        return false;
    }
    auto* files = engine::FileUtils::getInstance();
    files->setResourceRoot(resources);
    engine::log("quorridor: Resources from %s", resources.c_str());
    std::string data = options.dataDir.empty() ? defaultDataDir() : options.dataDir;
    if (!engine::FileUtils::createDirectories(data)) {
        error = "cannot create the data folder " + data;
        return false;
    }
    files->setWritablePath(data);
    return true;
}

// Reads the director's scene, time and frame count, so it has to run before finish() resets the
// director.
std::string DesktopRunner::reportLine() {
    auto* director = engine::Director::getInstance();
    engine::Scene* scene = director->getRunningScene();
    const auto& report = engine::Application::runReport();
    char time[32];
    std::snprintf(time, sizeof time, "%.4f", director->getGameTime());
    // Trailing zeros are dropped but one decimal is kept: "2.5000" becomes "2.5", and "3.0000"
    // becomes "3." and then "3.0". The point stops the loop, so "10.0000" does not lose the zero
    // of its whole part.
    std::string t = time;
    while (t.size() > 1 && t.back() == '0')
        t.pop_back();
    if (t.back() == '.') t += '0';
    return "{\"scene\":\"" + jsonEscape(scene ? scene->getDescription() : "none") +
           "\",\"level\":" + std::to_string(report.level) + ",\"outcome\":\"" + jsonEscape(report.outcome) +
           "\",\"time\":" + t + ",\"frames\":" + std::to_string(director->getTotalFrames()) + "}";
}

int DesktopRunner::run(engine::Application& app) {
    engine::Application::launchOptions() = _options.launch;
    if (!_options.replayFile.empty()) {
        std::string error;
        if (!_replay.load(_options.replayFile, error)) {
            std::fprintf(stderr, "quorridor: bad replay %s:\n%s", _options.replayFile.c_str(), error.c_str());
            return 2;
        }
        _hasReplay = true;
        // "swap" and "turn" become the touches a player would make on the rooms of the running level.
        installRoomVerbs();
    }
    if (!_options.recordFile.empty() && !_recorder.open(_options.recordFile)) {
        std::fprintf(stderr, "quorridor: cannot write %s\n", _options.recordFile.c_str());
        return 2;
    }
    if (!_options.traceFile.empty() && !_trace.open(_options.traceFile)) {
        std::fprintf(stderr, "quorridor: cannot write %s\n", _options.traceFile.c_str());
        return 2;
    }
    // What the phone's Java side does for the game, for as long as the game runs; installed before
    // launch so that the device description is the first thing the game hears.
    DesktopHost host(engine::FileUtils::getInstance()->getWritablePath());
    host.install();
    if (_options.watch)
        _watch = std::make_unique<LevelWatch>(_options.launch.levelMapFile, _options.launch.startLevel);
    auto* director = engine::Director::getInstance();
    director->setFrameSize(engine::Size(float(_options.windowWidth), float(_options.windowHeight)));
    app.initGLContextAttrs();
    int code = _options.headless ? runHeadless(app) : runWindow(app);
    if (_options.report && code == 0) std::printf("%s\n", reportLine().c_str());
    finish();
    return code;
}

std::string DesktopRunner::screenClassOf(float frameWidth, float frameHeight) {
    const DeviceClass device = AppDelegate::classify(engine::Size(frameWidth, frameHeight));
    return device.targetDeviceType == 3 || device.targetDeviceType == 5 ? "tablet" : "phone";
}

void DesktopRunner::noteScreenClass() {
    const engine::Size frame = engine::Director::getInstance()->getFrameSize();
    const std::string name = screenClassOf(frame.width, frame.height);
    _recorder.setScreenClass(name, int(frame.width), int(frame.height));
    if (!_hasReplay) return;
    const std::string note = _replay.screenClassNote(name);
    if (!note.empty()) engine::log("%s", note.c_str());
}

void DesktopRunner::finish() {
    _recorder.close();
    if (!_trace.close()) std::fprintf(stderr, "quorridor: cannot write %s\n", _options.traceFile.c_str());
    engine::Director::getInstance()->reset();
    engine::UserDefault::destroyInstance();
}

void DesktopRunner::feedReplay(long frame) {
    if (!_hasReplay) return;
    // The replayed touches are this run's touches too: recorded, the room verbs written out as the
    // downs, moves and ups they became.
    for (const TouchEvent& e : _replay.eventsForFrame(frame))
        sendTouch(frame, e);
}

void DesktopRunner::sendTouch(long frame, const TouchEvent& event) {
    deliverTouch(event);
    _recorder.record(frame, event);
}

void DesktopRunner::playFrame(long frame) {
    if (_watch) _watch->poll(frame);
    feedReplay(frame);
    engine::Director::getInstance()->mainLoop(kFrameTime);
    _trace.record(frame);
}

int DesktopRunner::runHeadless(engine::Application& app) {
    if (!_options.screenshotFile.empty()) {
        std::fprintf(stderr,
                     "quorridor: --screenshot draws through the window's GL renderer; drop --headless "
                     "(use xvfb-run where there is no display)\n");
        return 2;
    }
    long limit = frameLimit(_options);
    if (limit < 0 && _hasReplay) limit = _replay.lastFrame() + 120;
    if (limit < 0) {
        std::fprintf(stderr, "quorridor: --headless needs --frames N, --seconds S or --replay FILE\n");
        return 2;
    }
    noteScreenClass();
    if (!app.applicationDidFinishLaunching()) return 1;
    for (long frame = 0; frame < limit; ++frame)
        playFrame(frame);
    return 0;
}

bool DesktopRunner::remembersWindow() const {
    // A run driven by a script starts as its command line says and leaves the remembered window
    // alone: its touches, trace or picture depend on the window's size.
    return !_options.headless && _options.replayFile.empty() && _options.recordFile.empty() &&
           _options.traceFile.empty() && _options.screenshotFile.empty() && frameLimit(_options) < 0;
}

// The open window: SDL's window with its GL renderer and the engine's backend drawing into it as the
// director's, the window's mode, and the thread that opened the sound device.
struct DesktopRunner::Window {
    engine::SdlWindow sdl;
    std::unique_ptr<WindowMode> mode;
    std::thread soundOpening;
};

std::string DesktopRunner::windowStatePath() {
    return WindowState::pathIn(engine::FileUtils::getInstance()->getWritablePath());
}

void DesktopRunner::useRememberedWindow() {
    // The window of the last start, unless the command line names one.
    if (!remembersWindow() || _options.windowGiven) return;
    const std::string statePath = windowStatePath();
    WindowState state;
    std::string why;
    if (WindowState::load(statePath, state, why)) {
        _options.windowWidth = state.width;
        _options.windowHeight = state.height;
        _options.fullscreen = state.fullscreen;
        engine::log("Window: %dx%d%s, as at the last start", state.width, state.height,
                    state.fullscreen ? ", full screen" : "");
    } else if (!why.empty()) {
        engine::logWarning("Window: the remembered window %s is not used (%s); the window is %dx%d",
                           statePath.c_str(), why.c_str(), _options.windowWidth, _options.windowHeight);
    }
    engine::Director::getInstance()->setFrameSize(
        engine::Size(float(_options.windowWidth), float(_options.windowHeight)));
}

std::unique_ptr<DesktopRunner::Window> DesktopRunner::openWindow(engine::Application& app) {
    auto* director = engine::Director::getInstance();
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        std::fprintf(stderr, "quorridor: cannot open a window: %s\n", SDL_GetError());
        return nullptr;
    }
    auto w = std::make_unique<Window>();
    // The sound device opens beside the window, which takes longer. Where there is no sound card,
    // SDL's audio shuts down only at its device watcher's next tick (up to a tenth of a second): that
    // goes on beside the game, which learns at once that it plays silent. The game has its answer
    // before it launches (it preloads a sound).
    std::promise<std::unique_ptr<engine::MixerAudioBackend>> opened;
    std::future<std::unique_ptr<engine::MixerAudioBackend>> mixerReady = opened.get_future();
    w->soundOpening = std::thread([opened = std::move(opened)]() mutable {
        std::function<void()> shutDownFailed;
        opened.set_value(engine::MixerAudioBackend::create(shutDownFailed));
        if (shutDownFailed) shutDownFailed();
        SDL_TLSCleanup();  // what SDL kept for this thread (its error text)
    });
    auto fail = [&] {
        std::fprintf(stderr, "quorridor: %s\n", w->sdl.error().c_str());
        mixerReady.get().reset();
        w->soundOpening.join();
        SDL_Quit();
        return nullptr;
    };
    app.applicationWillOpenWindow();
    const auto& attrs = engine::Application::getGLContextAttrs();
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, attrs.redBits);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, attrs.greenBits);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, attrs.blueBits);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, attrs.alphaBits);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, attrs.depthBits);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, attrs.stencilBits);
    engine::SdlWindow::Settings settings;
    settings.title = director->getViewName().empty() ? "Quorridor" : director->getViewName();
    settings.width = _options.windowWidth;
    settings.height = _options.windowHeight;
    settings.centred = true;
    settings.windowFlags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (!w->sdl.openWindow(settings)) return fail();
    setWindowIcon(w->sdl.window());
    w->mode = std::make_unique<WindowMode>(w->sdl.window());
    if (!w->sdl.openRenderer()) return fail();
    w->sdl.attachTo(director->getRenderer());
    // Sound plays in the window; without a sound card the game stays silent and says so once.
    if (auto mixer = mixerReady.get()) engine::AudioEngine::getInstance()->setBackend(std::move(mixer));
    return w;
}

void DesktopRunner::closeWindow(Window& w) {
    if (remembersWindow()) {
        const std::string statePath = windowStatePath();
        const WindowState state{w.mode->windowedWidth(), w.mode->windowedHeight(), w.mode->isFullscreen()};
        if (!WindowState::save(statePath, state))
            engine::logWarning("Window: cannot write %s", statePath.c_str());
    }
    engine::AudioEngine::getInstance()->setBackend(nullptr);
    w.soundOpening.join();
    w.sdl.close();
    SDL_Quit();
}

int DesktopRunner::runWindow(engine::Application& app) {
    auto* director = engine::Director::getInstance();
    useRememberedWindow();
    std::unique_ptr<Window> window = openWindow(app);
    if (!window) return 1;
    director->setFrameSize(window->sdl.pixels());
    noteScreenClass();
    if (!app.applicationDidFinishLaunching()) {
        closeWindow(*window);
        return 1;
    }
    SDL_SetWindowTitle(window->sdl.window(),
                       director->getViewName().empty() ? "Quorridor" : director->getViewName().c_str());
    const int result = runFrames(app, *window);
    closeWindow(*window);
    return result;
}

bool DesktopRunner::takeWindowEvents(engine::Application& app, Window& w, WindowInputTranslator& translator,
                                     long frame) {
    bool running = true;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        const WindowInput input = translator.translate(event);
        if (input.quit) running = false;
        if (input.pictureResized) {
            const engine::Size pixels = w.sdl.pixels();
            engine::Director::getInstance()->setFrameSize(pixels);
            engine::log("Window: the picture is %dx%d pixels", int(pixels.width), int(pixels.height));
        }
        if (input.windowResized) w.mode->noteSize(input.width, input.height);
        if (input.toBackground) app.applicationDidEnterBackground();
        if (input.toForeground) app.applicationWillEnterForeground();
        if (input.toggleFullscreen) w.mode->toggle();
        if (input.touch) sendTouch(frame, *input.touch);
    }
    return running;
}

bool DesktopRunner::saveScreenshot(Window& w) {
    engine::Image* shot = new engine::Image();
    const bool ok = w.sdl.backend()->readFrame(shot) && shot->saveToFile(_options.screenshotFile);
    shot->release();
    if (!ok) std::fprintf(stderr, "quorridor: cannot write %s\n", _options.screenshotFile.c_str());
    return ok;
}

int DesktopRunner::runFrames(engine::Application& app, Window& w) {
    auto* director = engine::Director::getInstance();
    const long limit = frameLimit(_options);
    const long screenshotFrame =
        _options.screenshotFile.empty() ? -1 : std::lround(_options.screenshotAt * 60.0);
    // Full screen once the window is up and has heard from the X server: a bare X server drops a
    // move asked for in the window's first moments.
    bool fullscreenPending = _options.fullscreen;
    WindowInputTranslator translator(
        [&w] {
            return WindowGeometry{w.sdl.points(), w.sdl.pixels()};
        },
        [director](const engine::Vec2& pixel) { return director->convertFramePixelToDesign(pixel); });
    FramePacer pacer(60);
    int result = 0;
    bool running = true;
    for (long frame = 0; running && (limit < 0 || frame < limit); ++frame) {
        running = takeWindowEvents(app, w, translator, frame);
        if (!running) break;
        if (fullscreenPending && frame >= 1) {
            fullscreenPending = false;
            w.mode->setFullscreen(true);
        }
        playFrame(frame);
        // The frame shown at game time S is the one drawn after S seconds of steps.
        if (screenshotFrame >= 0 && frame + 1 >= screenshotFrame) {
            if (!saveScreenshot(w)) result = 1;
            running = false;
        }
        w.sdl.backend()->present();
        // Exactly 60 frames a second whatever the display does; a late frame is not caught up. After
        // the run's last frame nothing waits.
        if (running && (limit < 0 || frame + 1 < limit)) pacer.waitForNextFrame();
    }
    return result;
}

}  // namespace desktop
