#pragma once
// The desktop game's command line.

#include <string>

#include "engine/base/Application.h"

namespace desktop {

struct Options {
    int windowWidth = 1024;
    int windowHeight = 768;
    bool fullscreen = false;
    bool headless = false;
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
    engine::LaunchOptions launch;
};

// Parses argv; false with a message in `error` for a bad command line.
bool parseOptions(int argc, const char* const* argv, Options& options, std::string& error);
std::string usageText();
// $XDG_DATA_HOME/quorridor, or ~/.local/share/quorridor.
std::string defaultDataDir();
// The frame count a run stops at: --frames, or --seconds at 60 frames a second; -1 for none.
long frameLimit(const Options& options);

}  // namespace desktop
