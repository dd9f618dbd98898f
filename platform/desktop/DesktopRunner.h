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

class WindowInputTranslator;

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
    struct Window;

    int runHeadless(engine::Application& app);
    // The window's run: the window opened, the game launched in it, its frames paced, the window closed.
    int runWindow(engine::Application& app);
    // The window's size and full screen are read from the data dir at the start and kept there at
    // the end (see WindowMode.h).
    bool remembersWindow() const;
    static std::string windowStatePath();
    // The window of the last start becomes this run's, unless the command line names one.
    void useRememberedWindow();
    // SDL, the window with its icon and GL renderer as the director's backend, and the sound opened
    // beside it; null (with a message, everything closed again) when the window or renderer fails.
    std::unique_ptr<Window> openWindow(engine::Application& app);
    // Remembers the window (see remembersWindow), stops the sound and closes the window and SDL.
    void closeWindow(Window& window);
    // The frames at 60 a second until the window closes, the frame limit or the screenshot; the exit code.
    int runFrames(engine::Application& app, Window& window);
    // Every waiting event of the window, done; false when the window is closed.
    bool takeWindowEvents(engine::Application& app, Window& window, WindowInputTranslator& translator,
                          long frame);
    bool saveScreenshot(Window& window);
    // One frame of the game: the watched map, the replay's touches, the step and the trace line.
    void playFrame(long frame);
    // A touch or key to the game, and into the recording on its frame.
    void sendTouch(long frame, const TouchEvent& event);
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
