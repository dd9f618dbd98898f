#include "engine/render/SdlWindow.h"

#include <SDL.h>

#include "engine/render/NullRenderBackend.h"
#include "engine/render/Renderer.h"
#include "engine/render/SdlRenderBackend.h"

namespace engine {

SdlWindow::~SdlWindow() {
    close();
}

bool SdlWindow::open(const Settings& settings) {
    return openWindow(settings) && openRenderer();
}

bool SdlWindow::openWindow(const Settings& settings) {
    close();
    _settings = settings;
    _error.clear();
    const int place = settings.centred ? int(SDL_WINDOWPOS_CENTERED) : 0;
    _window = SDL_CreateWindow(settings.title.c_str(), place, place, settings.width, settings.height,
                               settings.windowFlags);
    if (!_window) {
        _error = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    return true;
}

bool SdlWindow::openRenderer() {
    if (!_window) return false;
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, _settings.software ? "software" : "opengl");
    const Uint32 kind = _settings.software ? SDL_RENDERER_SOFTWARE : SDL_RENDERER_ACCELERATED;
    _renderer = SDL_CreateRenderer(_window, -1, kind | SDL_RENDERER_TARGETTEXTURE);
    if (!_renderer) {
        _error = std::string(_settings.software ? "cannot start the software renderer: "
                                                : "cannot start the GL renderer: ") +
                 SDL_GetError();
        SDL_DestroyWindow(_window);
        _window = nullptr;
        return false;
    }
    return true;
}

SdlRenderBackend* SdlWindow::attachTo(Renderer* renderer) {
    if (!_renderer || !renderer) return nullptr;
    if (_backend && _attachedTo == renderer && renderer->getBackend() == _backend) return _backend;
    _backend = new SdlRenderBackend(_renderer);
    _attachedTo = renderer;
    renderer->setBackend(_backend);
    return _backend;
}

void SdlWindow::close() {
    if (_attachedTo && _backend && _attachedTo->getBackend() == _backend)
        _attachedTo->setBackend(new NullRenderBackend());
    _attachedTo = nullptr;
    _backend = nullptr;
    if (_renderer) SDL_DestroyRenderer(_renderer);
    if (_window) SDL_DestroyWindow(_window);
    _renderer = nullptr;
    _window = nullptr;
}

Size SdlWindow::points() const {
    int w = 1, h = 1;
    if (_window) SDL_GetWindowSize(_window, &w, &h);
    return Size(float(w), float(h));
}

Size SdlWindow::pixels() const {
    int w = 0, h = 0;
    if (_renderer) SDL_GetRendererOutputSize(_renderer, &w, &h);
    if ((w <= 0 || h <= 0) && _window) SDL_GetWindowSize(_window, &w, &h);
    return Size(float(w), float(h));
}

}  // namespace engine
