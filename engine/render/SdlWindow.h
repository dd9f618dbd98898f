#pragma once
// A window of SDL with its renderer, and the engine's backend drawing into it: how the game's window,
// the visual tests and the benchmarks open one. The renderer is SDL's GL one (SDL's software renderer
// cannot do the erasing blend of the tutorial veil) unless the software one is asked for, and always
// draws into textures too. SDL's video must be initialised first; it is left as it is.
//
// Closing (or the destructor) first gives the renderer the backend was attached to a null backend,
// when it still holds this window's (textures go with the backend, before the renderer they live in),
// then destroys the SDL renderer and the window.

#include <cstdint>
#include <string>

#include "engine/base/Geometry.h"

struct SDL_Window;
struct SDL_Renderer;

namespace engine {

class Renderer;
class SdlRenderBackend;

class SdlWindow {
public:
    struct Settings {
        std::string title;
        int width = 1024;
        int height = 768;
        // Centred on the display; otherwise at its top left corner.
        bool centred = false;
        // SDL_WindowFlags (resizable, high density, ...).
        std::uint32_t windowFlags = 0;
        // SDL's software renderer instead of its accelerated GL one.
        bool software = false;
    };

    SdlWindow() = default;
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // The window, then its renderer; false (error() says why, nothing left open) when either fails.
    bool open(const Settings& settings);
    // The two halves of open(), for a caller with something to do to the window before its renderer
    // is made (its icon, its place): false, with error() set, when the window cannot be made...
    bool openWindow(const Settings& settings);
    // ... or its renderer cannot (the window is then closed again).
    bool openRenderer();
    void close();

    bool isOpen() const { return _renderer != nullptr; }
    const std::string& error() const { return _error; }
    SDL_Window* window() const { return _window; }
    SDL_Renderer* renderer() const { return _renderer; }

    // Makes the engine's backend drawing into this window and gives it to `renderer` (the director's),
    // which owns it from then on; null when the window is not open.
    SdlRenderBackend* attachTo(Renderer* renderer);
    // The backend made by attachTo, or null.
    SdlRenderBackend* backend() const { return _backend; }

    // The window's size in points, as its events give positions.
    Size points() const;
    // The picture's size in pixels (larger on a high-density screen): the renderer's output, or the
    // window's size when the renderer says none.
    Size pixels() const;

private:
    Settings _settings;
    SDL_Window* _window = nullptr;
    SDL_Renderer* _renderer = nullptr;
    Renderer* _attachedTo = nullptr;
    SdlRenderBackend* _backend = nullptr;
    std::string _error;
};

}  // namespace engine
