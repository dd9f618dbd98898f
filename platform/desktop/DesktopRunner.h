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
    // The window's icon, under the Resources folder (the 64-pixel one of the desktop entry's icons).
    static constexpr const char* kWindowIcon = "icons/64x64/quorridor.png";
    explicit DesktopRunner(Options options);
    // Runs the application until the window closes or the frame limit is reached; the exit code.
    int run(engine::Application& app);

    // Points the engine at the Resources folder and the data dir; false with a message when
    // neither can be found or made.
    static bool setUpFiles(const Options& options, std::string& error);
    // The JSON line printed by --report.
    static std::string reportLine();
    // "tablet" or "phone": the screen class of a frame of that many pixels. Within a class touches
    // and traces are the same at every window size; across the two they differ.
    static std::string screenClassOf(float frameWidth, float frameHeight);

private:
    int runHeadless(engine::Application& app);
    int runWindow(engine::Application& app);
    // The window's size and full screen are read from the data dir at the start and kept there at
    // the end (see WindowMode.h).
    bool remembersWindow() const;
    void feedReplay(long frame);
    // Before launch: the class of the frame goes into the recording and is checked against the
    // replay's.
    void noteScreenClass();
    void finish();

    Options _options;
    Replay _replay;
    Recorder _recorder;
    Trace _trace;
    bool _hasReplay = false;
    std::unique_ptr<LevelWatch> _watch;  // --watch
};

}  // namespace desktop
