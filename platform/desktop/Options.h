#pragma once
// The desktop game's command line.

#include <string>

#include "engine/base/Application.h"
#include "play/TouchScript.h"

namespace desktop {

// The longest run a command line or a replay can ask for: a billion seconds of game time. Every frame
// number fits a long with room to spare, so no count made from one can overflow.
constexpr double kLongestSeconds = 1e9;
constexpr long kLastFrame = TouchScript::LAST_FRAME;

struct Options {
    int windowWidth = 1024;
    int windowHeight = 768;
    bool fullscreen = false;
    // --window or --fullscreen was given: the window remembered from the last start is not restored.
    bool windowGiven = false;
    bool headless = false;
    // Every log line on standard error; without it a window shows warnings only.
    bool verbose = false;
    long frames = -1;     // stop after this many frames (-1: no limit)
    double seconds = -1;  // stop after this much game time
    std::string replayFile;
    std::string recordFile;
    std::string traceFile;  // one line a frame: the frame number and the play state's hash
    std::string screenshotFile;
    double screenshotAt = -1;
    std::string dataDir;
    std::string resourcesDir;
    bool report = false;
    bool watch = false;  // --watch: level N starts again whenever its level map is saved
    bool help = false;
    bool version = false;
    engine::LaunchOptions launch;
};

// Parses argv; false with a message in `error` for a bad command line.
//  A --level-map that names something there but not a plain file (a folder, a device, a pipe) is a
// bad command line too; one not found from the current folder may still be found by the search paths.
bool parseOptions(int argc, const char* const* argv, Options& options, std::string& error);
std::string usageText();
// $XDG_DATA_HOME/quorridor, or ~/.local/share/quorridor.
// "quorridor <version>" and a newline: what --version prints.
const char* versionText();
std::string defaultDataDir();
// The frame count a run stops at: --frames, or --seconds at 60 frames a second; -1 for none.
long frameLimit(const Options& options);

}  // namespace desktop
