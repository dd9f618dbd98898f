#pragma once
// The window's two modes, a window and full screen, and what is remembered of them between starts.
//
// Full screen follows the desktop: under a window manager SDL asks it for full screen; on a bare X
// server (no window manager, as under a virtual X server) nobody would act on that request and SDL
// would still believe the window covers the screen, so the window itself is made borderless and as
// large as its display, and put back to its old place and size on the way out. Either way SDL's
// idea of the window's size is its real size, which the picture follows.

#include <string>

struct SDL_Window;

namespace desktop {

// What the next start restores: the window's size (out of full screen) and whether it was full screen.
struct WindowState {
    int width = 1024;
    int height = 768;
    bool fullscreen = false;

    // The text kept in the data dir: "width W", "height H", "fullscreen 0|1", a line each.
    std::string serialize() const;
    // False, with what is wrong in `error`, for a text that is not such a state; `out` is then unchanged.
    static bool parse(const std::string& text, WindowState& out, std::string& error);
    // `window_state` in the data dir `dataDir`.
    static std::string pathIn(const std::string& dataDir);
    // Reads the file; false (and `error` says why, empty when there is no file) leaves `out` as it is.
    static bool load(const std::string& path, WindowState& out, std::string& error);
    // Written beside, flushed and renamed over the old file.
    static bool save(const std::string& path, const WindowState& state);
};

class WindowMode {
public:
    explicit WindowMode(SDL_Window* window);
    bool isFullscreen() const { return _fullscreen; }
    void setFullscreen(bool on);
    void toggle() { setFullscreen(!_fullscreen); }
    // A real size change of the window: while it is not full screen, that is the size to remember.
    void noteSize(int width, int height);
    // The window's size out of full screen.
    int windowedWidth() const { return _windowedWidth; }
    int windowedHeight() const { return _windowedHeight; }
    // True under a window manager (or on a display that is not X11, where SDL's full screen works).
    bool hasWindowManager() const;

private:
    SDL_Window* _window;
    bool _fullscreen = false;
    bool _byHand = false;  // full screen made by hand: no window manager
    int _windowedX = 0, _windowedY = 0;
    int _windowedWidth = 0, _windowedHeight = 0;
};

}  // namespace desktop
