#pragma once
// The application's hooks, called by the front end that owns the process (the desktop runner, or
// the phone's activity through the native library), and the switches the front end was started with.

#include <cstdint>
#include <string>

namespace engine {

// Bits the game asks for before the view exists.
struct GLContextAttrs {
    int redBits = 8, greenBits = 8, blueBits = 8, alphaBits = 8, depthBits = 24, stencilBits = 8;
};

// What the front end was told on its command line that the game reads at launch. The defaults are
// the shipped game's own: no fixed seed (the launch handler seeds from the time), switches off.
struct LaunchOptions {
    bool hasSeed = false;
    uint64_t seed = 0;
    bool testVersion = false;
    bool showDebugInfo = false;
    int startLevel = 0;  // 0: start from the menu
    std::string levelMapFile;
    int dumpLevel = 0;  // >0: print that level's record and exit
};

// What a run reports at exit (--report); the game fills in the level and the outcome.
struct RunReport {
    int level = 0;
    std::string outcome = "none";  // "won", "lost" or "none"
};

class Application {
public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    static Application* getInstance();

    virtual void initGLContextAttrs() {}
    // Called by a front end with a window just before it opens it (which takes a while): work that
    // needs no window may start there, such as decoding the first screen's pictures.
    virtual void applicationWillOpenWindow() {}
    // Called once, after the view exists. Returns true.
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;

    static void setGLContextAttrs(const GLContextAttrs& attrs);
    static const GLContextAttrs& getGLContextAttrs();

    static LaunchOptions& launchOptions();
    static RunReport& runReport();
};

}  // namespace engine
