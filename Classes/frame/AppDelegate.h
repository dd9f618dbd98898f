#pragma once
// The application's launch, background and foreground handlers: classifies the screen, sets the
// design resolution, content scale and resource folders for that class, loads the shared atlas,
// reads the sound switches, fixes the grid unit and runs the first scene.

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Application.h"
#include "engine/base/Geometry.h"

namespace engine {
class Scene;
}

// What the launch handler decides from the frame size alone.
struct DeviceClass {
    int targetDeviceType;  // 2 3:2 phone, 4 wide phone, 3 tablet, 5 high-resolution tablet
    bool isIphone5;
    engine::Size designSize;
    float contentScaleFactor;
    std::string folder;  // "iPhonehd", "iPad" or "iPadhd"
};

class AppDelegate : public engine::Application {
public:
    // The first scene is made by `firstScene` (the menu once it exists, or the play scene of the level
    // asked for); the launch fails when it gives none.
    explicit AppDelegate(std::function<engine::Scene*()> firstScene);

    void initGLContextAttrs() override;
    // Starts decoding the first screen's large pictures (for the class of the frame asked for) while
    // the window opens.
    void applicationWillOpenWindow() override;
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    // The class of a frame of `framePixels`: phones by aspect (1.49 to 1.52 is 3:2, wider is the
    // wide phone, so a 16:10 tablet counts as a wide phone), tablets by height.
    static DeviceClass classify(const engine::Size& framePixels);
    // The search paths of a class, in order.
    static std::vector<std::string> searchPathsFor(const std::string& folder, bool testVersion);

    // The atlas play cannot do without: its pictures give every item and character the size it
    // collides with. A launch without it fails; every other picture, sheet, font and sound is
    // decoration that falls back with a log line.
    static const char* const CORE_ATLAS;
    // Why the last launch failed, naming the file at fault; empty after a launch that succeeded.
    const std::string& getLaunchFailure() const { return _launchFailure; }

private:
    std::function<engine::Scene*()> _firstScene;
    std::string _launchFailure;
};
