#pragma once
// Owns the desktop process: files and the data dir, the window (or none, headless), input, the
// 60 Hz main loop, replay and recording, and the report at exit.

#include <memory>
#include <string>

#include "LevelWatch.h"
#include "Options.h"
#include "Replay.h"
#include "Trace.h"

namespace engine {
class Application;
}

namespace desktop {

class DesktopRunner {
public:
    explicit DesktopRunner(Options options);
    // Runs the application until the window closes or the frame limit is reached; the exit code.
    int run(engine::Application& app);

    // Points the engine at the Resources folder and the data dir; false with a message when
    // neither can be found or made.
    static bool setUpFiles(const Options& options, std::string& error);
    // The JSON line printed by --report.
    static std::string reportLine();

private:
    int runHeadless(engine::Application& app);
    int runWindow(engine::Application& app);
    void feedReplay(long frame);
    void finish();

    Options _options;
    Replay _replay;
    Recorder _recorder;
    Trace _trace;
    bool _hasReplay = false;
    std::unique_ptr<LevelWatch> _watch;  // --watch
};

}  // namespace desktop
