#include "WindowMode.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdlib>
#include <sstream>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"

namespace desktop {

namespace {
constexpr int kSmallest = 16;
constexpr int kLargest = 16384;

bool readWhole(const std::string& word, long& out) {
    if (word.empty()) return false;
    char* end = nullptr;
    out = std::strtol(word.c_str(), &end, 10);
    return end && *end == '\0';
}
}  // namespace

std::string WindowState::serialize() const {
    return "width " + std::to_string(width) + "\nheight " + std::to_string(height) + "\nfullscreen " +
           (fullscreen ? "1" : "0") + "\n";
}

bool WindowState::parse(const std::string& text, WindowState& out, std::string& error) {
    WindowState state;
    bool seen[3] = {false, false, false};
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        std::istringstream words(line);
        std::string key, value, rest;
        if (!(words >> key)) continue;
        long n = 0;
        if (!(words >> value) || (words >> rest) || !readWhole(value, n)) {
            error = "line " + std::to_string(number) + " is not 'NAME NUMBER': '" + line + "'";
            return false;
        }
        if (key == "width" || key == "height") {
            if (n < kSmallest || n > kLargest) {
                error = key + " " + value + " is no window size (" + std::to_string(kSmallest) + " to " +
                        std::to_string(kLargest) + ")";
                return false;
            }
            (key == "width" ? state.width : state.height) = int(n);
            seen[key == "width" ? 0 : 1] = true;
        } else if (key == "fullscreen") {
            if (n != 0 && n != 1) {
                error = "fullscreen is 0 or 1, not " + value;
                return false;
            }
            state.fullscreen = n == 1;
            seen[2] = true;
        } else {
            error = "unknown name '" + key + "' on line " + std::to_string(number);
            return false;
        }
    }
    if (!seen[0] || !seen[1] || !seen[2]) {
        error = "it lacks the width, the height or fullscreen";
        return false;
    }
    out = state;
    return true;
}

std::string WindowState::pathIn(const std::string& dataDir) {
    std::string dir = dataDir;
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir + "window_state";
}

bool WindowState::load(const std::string& path, WindowState& out, std::string& error) {
    error.clear();
    std::string text;
    switch (engine::FileUtils::readStoredFile(path, text, &error)) {
        case engine::FileUtils::StoredFile::ABSENT:
            return false;
        case engine::FileUtils::StoredFile::UNREADABLE:
            if (error.empty()) error = "it cannot be read";
            return false;
        case engine::FileUtils::StoredFile::READ:
            break;
    }
    return parse(text, out, error);
}

bool WindowState::save(const std::string& path, const WindowState& state) {
    return engine::FileUtils::writeFileAtomically(path, state.serialize());
}

WindowMode::WindowMode(SDL_Window* window) : _window(window) {
    SDL_GetWindowPosition(window, &_windowedX, &_windowedY);
    SDL_GetWindowSize(window, &_windowedWidth, &_windowedHeight);
}

bool WindowMode::hasWindowManager() const {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(_window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
    // A window manager that follows the desktop's conventions names its own window on the root
    // window, and the same property on that window names it again.
    Display* display = info.info.x11.display;
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return false;
    auto windowNamedBy = [&](Window on, Window& named) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        bool ok = XGetWindowProperty(display, on, check, 0, 1, False, XA_WINDOW, &type, &format, &count,
                                     &after, &data) == Success &&
                  data && type == XA_WINDOW && format == 32 && count == 1;
        if (ok) named = *reinterpret_cast<Window*>(data);
        if (data) XFree(data);
        return ok;
    };
    Window manager = 0, again = 0;
    return windowNamedBy(DefaultRootWindow(display), manager) && windowNamedBy(manager, again) &&
           again == manager;
}

void WindowMode::noteSize(int width, int height) {
    if (_fullscreen || width <= 0 || height <= 0) return;
    _windowedWidth = width;
    _windowedHeight = height;
}

void WindowMode::setFullscreen(bool on) {
    if (on == _fullscreen) return;
    if (on) {
        SDL_GetWindowPosition(_window, &_windowedX, &_windowedY);
        SDL_GetWindowSize(_window, &_windowedWidth, &_windowedHeight);
        _byHand = !hasWindowManager();
        _fullscreen = true;
        if (!_byHand) {
            SDL_SetWindowFullscreen(_window, SDL_WINDOW_FULLSCREEN_DESKTOP);
            engine::log("Window: full screen");
            return;
        }
        SDL_Rect bounds;
        if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(_window), &bounds) != 0) {
            engine::logWarning("Window: no full screen: the display's size is not known (%s)",
                               SDL_GetError());
            _fullscreen = false;
            return;
        }
        SDL_SetWindowBordered(_window, SDL_FALSE);
        SDL_SetWindowPosition(_window, bounds.x, bounds.y);
        SDL_SetWindowSize(_window, bounds.w, bounds.h);
        SDL_RaiseWindow(_window);
        engine::log("Window: full screen (%dx%d, no window manager: the window covers the display)", bounds.w,
                    bounds.h);
        return;
    }
    _fullscreen = false;
    if (!_byHand) {
        SDL_SetWindowFullscreen(_window, 0);
    } else {
        SDL_SetWindowBordered(_window, SDL_TRUE);
        SDL_SetWindowSize(_window, _windowedWidth, _windowedHeight);
        SDL_SetWindowPosition(_window, _windowedX, _windowedY);
    }
    _byHand = false;
    engine::log("Window: back to a window of %dx%d", _windowedWidth, _windowedHeight);
}

}  // namespace desktop
