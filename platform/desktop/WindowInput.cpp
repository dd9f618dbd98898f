#include "WindowInput.h"

#include <SDL.h>

#include <type_traits>

namespace desktop {

namespace {

static_assert(std::is_same_v<SDL_FingerID, std::int64_t>, "the fingers are kept by SDL's id");

// The keys the game answers to; false for any other.
bool gameKey(SDL_Keycode sym, engine::KeyCode& key) {
    switch (sym) {
        case SDLK_ESCAPE:
            key = engine::KeyCode::ESCAPE;
            return true;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            key = engine::KeyCode::ENTER;
            return true;
        case SDLK_SPACE:
            key = engine::KeyCode::SPACE;
            return true;
        case SDLK_p:
            key = engine::KeyCode::P;
            return true;
        case SDLK_r:
            key = engine::KeyCode::R;
            return true;
        case SDLK_h:
            key = engine::KeyCode::H;
            return true;
        default:
            return false;
    }
}

}  // namespace

WindowInputTranslator::WindowInputTranslator(std::function<WindowGeometry()> geometry,
                                             std::function<engine::Vec2(const engine::Vec2&)> pixelToDesign)
    : _geometry(std::move(geometry)), _pixelToDesign(std::move(pixelToDesign)) {}

engine::Vec2 WindowInputTranslator::windowToDesign(const WindowGeometry& geometry, float x, float y) const {
    const engine::Size& px = geometry.picture;
    return _pixelToDesign(
        engine::Vec2(x * px.width / geometry.window.width, y * px.height / geometry.window.height));
}

WindowInput WindowInputTranslator::touch(TouchEvent::Kind kind, const engine::Vec2& point, int finger) const {
    WindowInput input;
    input.touch = TouchEvent{kind, point, finger};
    return input;
}

WindowInput WindowInputTranslator::translate(const SDL_Event& ev) {
    WindowInput input;
    switch (ev.type) {
        case SDL_QUIT:
            input.quit = true;
            break;
        case SDL_WINDOWEVENT:
            // The picture follows the window's size as SDL knows it, which is its real size (full
            // screen without a window manager included: see WindowMode).
            if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) input.pictureResized = true;
            if (ev.window.event == SDL_WINDOWEVENT_RESIZED) {
                input.windowResized = true;
                input.width = ev.window.data1;
                input.height = ev.window.data2;
            }
            if (ev.window.event == SDL_WINDOWEVENT_MINIMIZED && !_background) {
                _background = true;
                input.toBackground = true;
            }
            if ((ev.window.event == SDL_WINDOWEVENT_RESTORED || ev.window.event == SDL_WINDOWEVENT_SHOWN) &&
                _background) {
                _background = false;
                input.toForeground = true;
            }
            // A drag the window no longer sees the end of is cut off.
            if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST && _mouseDown) {
                _mouseDown = false;
                return touch(TouchEvent::Kind::CANCEL, engine::Vec2(), 0);
            }
            break;
        case SDL_KEYDOWN: {
            // A key held down presses once.
            if (ev.key.repeat) break;
            engine::KeyCode key = engine::KeyCode::OTHER;
            if (ev.key.keysym.sym == SDLK_F11) {
                input.toggleFullscreen = true;
            } else if (gameKey(ev.key.keysym.sym, key)) {
                // Recorded like a touch, so a recording replays the keys on their frames.
                input = touch(TouchEvent::Kind::KEY, engine::Vec2(), 0);
                input.touch->key = key;
            }
            break;
        }
        // The mouse's left button is the first finger; the mouse SDL makes of a touch is ignored, the
        // touch itself comes as a finger.
        case SDL_MOUSEBUTTONDOWN:
            if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) break;
            _mouseDown = true;
            return touch(TouchEvent::Kind::DOWN,
                         windowToDesign(_geometry(), float(ev.button.x), float(ev.button.y)), 0);
        case SDL_MOUSEMOTION:
            if (ev.motion.which == SDL_TOUCH_MOUSEID || !_mouseDown) break;
            return touch(TouchEvent::Kind::MOVE,
                         windowToDesign(_geometry(), float(ev.motion.x), float(ev.motion.y)), 0);
        case SDL_MOUSEBUTTONUP:
            if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT || !_mouseDown)
                break;
            _mouseDown = false;
            return touch(TouchEvent::Kind::UP,
                         windowToDesign(_geometry(), float(ev.button.x), float(ev.button.y)), 0);
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // A finger's place is a share of the window's size; each finger down gets a number of its own.
            const WindowGeometry geometry = _geometry();
            const engine::Vec2 p = windowToDesign(geometry, ev.tfinger.x * geometry.window.width,
                                                  ev.tfinger.y * geometry.window.height);
            if (ev.type == SDL_FINGERDOWN) {
                const int finger = _nextFinger++;
                _fingers[ev.tfinger.fingerId] = finger;
                return touch(TouchEvent::Kind::DOWN, p, finger);
            }
            auto it = _fingers.find(ev.tfinger.fingerId);
            if (it == _fingers.end()) break;
            const bool up = ev.type == SDL_FINGERUP;
            input = touch(up ? TouchEvent::Kind::UP : TouchEvent::Kind::MOVE, p, it->second);
            if (up) _fingers.erase(it);
            break;
        }
        default:
            break;
    }
    return input;
}

}  // namespace desktop
