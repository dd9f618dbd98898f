#pragma once
// What the game receives from one event of the window: SDL's events as the game's touches and keys,
// and what the window must do about them (close, follow a new size, go to the background and come
// back, toggle full screen). It remembers what it must between events (the left button held, the
// fingers on the screen and their numbers, the game in the background) and needs no window: the
// window's size and its picture's come from the geometry it is given.

#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_map>

#include "Replay.h"
#include "engine/base/Geometry.h"

union SDL_Event;

namespace desktop {

// What one event asks for; at most one part is set.
struct WindowInput {
    bool quit = false;
    // The picture's size changed: the frame follows the renderer's output.
    bool pictureResized = false;
    // A real size change of the window (what it keeps for when it leaves full screen).
    bool windowResized = false;
    int width = 0;
    int height = 0;
    bool toBackground = false;
    bool toForeground = false;
    bool toggleFullscreen = false;
    // A touch or a key for the game, recorded on its frame.
    std::optional<TouchEvent> touch;
};

// The window's size in points, as its events give positions, and its picture's in pixels (larger
// on a high-density screen).
struct WindowGeometry {
    engine::Size window;
    engine::Size picture;
};

class WindowInputTranslator {
public:
    // `geometry` is asked at each pointer event; `pixelToDesign` takes a pixel of the picture (y down)
    // to the game's design points (the director's conversion).
    WindowInputTranslator(std::function<WindowGeometry()> geometry,
                          std::function<engine::Vec2(const engine::Vec2&)> pixelToDesign);

    WindowInput translate(const SDL_Event& event);

private:
    engine::Vec2 windowToDesign(const WindowGeometry& geometry, float x, float y) const;
    WindowInput touch(TouchEvent::Kind kind, const engine::Vec2& point, int finger) const;

    std::function<WindowGeometry()> _geometry;
    std::function<engine::Vec2(const engine::Vec2&)> _pixelToDesign;
    bool _mouseDown = false;
    bool _background = false;
    std::unordered_map<std::int64_t, int> _fingers;  // SDL's finger id: the game's finger number
    int _nextFinger = 1;
};

}  // namespace desktop
