// What the game receives from the window's events: a table of SDL event sequences and, for each,
// the touches, keys and window requests the translator makes of them. The window is 100x50 points
// showing a picture of 200x100 pixels (a high-density screen), and the director shows a design area
// of 400x200 in it: a point (x, y) of the window, y down, is the design point (4x, 200 - 4y).

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/scene/Director.h"
#include "platform/desktop/WindowInput.h"

using desktop::TouchEvent;
using desktop::WindowGeometry;
using desktop::WindowInput;
using desktop::WindowInputTranslator;

namespace {

SDL_Event quit() {
    SDL_Event e{};
    e.type = SDL_QUIT;
    return e;
}

SDL_Event window(SDL_WindowEventID what, int data1 = 0, int data2 = 0) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = Uint8(what);
    e.window.data1 = data1;
    e.window.data2 = data2;
    return e;
}

SDL_Event key(SDL_Keycode sym, bool repeat = false) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

SDL_Event button(Uint32 type, int x, int y, Uint8 which = SDL_BUTTON_LEFT, Uint32 mouse = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.button = which;
    e.button.which = mouse;
    e.button.x = x;
    e.button.y = y;
    return e;
}
SDL_Event down(int x, int y) {
    return button(SDL_MOUSEBUTTONDOWN, x, y);
}
SDL_Event up(int x, int y) {
    return button(SDL_MOUSEBUTTONUP, x, y);
}

SDL_Event motion(int x, int y, Uint32 mouse = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = mouse;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

// A finger at a share of the window's width and height.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

const char* kindName(TouchEvent::Kind kind) {
    switch (kind) {
        case TouchEvent::Kind::DOWN:
            return "down";
        case TouchEvent::Kind::MOVE:
            return "move";
        case TouchEvent::Kind::UP:
            return "up";
        case TouchEvent::Kind::CANCEL:
            return "cancel";
        case TouchEvent::Kind::KEY:
            return "key";
    }
    return "?";
}

// One event's result in words; "" when the event means nothing to the game.
std::string describe(const WindowInput& in) {
    std::vector<std::string> parts;
    if (in.quit) parts.push_back("quit");
    if (in.pictureResized) parts.push_back("picture resized");
    if (in.windowResized)
        parts.push_back("window " + std::to_string(in.width) + "x" + std::to_string(in.height));
    if (in.toBackground) parts.push_back("background");
    if (in.toForeground) parts.push_back("foreground");
    if (in.toggleFullscreen) parts.push_back("full screen");
    if (in.touch) {
        const TouchEvent& t = *in.touch;
        if (t.kind == TouchEvent::Kind::KEY) {
            parts.push_back(std::string("key ") + engine::keyName(t.key));
        } else {
            char text[64];
            std::snprintf(text, sizeof text, "%s %g,%g #%d", kindName(t.kind), double(t.point.x),
                          double(t.point.y), t.finger);
            parts.push_back(text);
        }
    }
    std::string out;
    for (const std::string& part : parts)
        out += (out.empty() ? "" : " + ") + part;
    return out;
}

struct Row {
    const char* name;
    std::vector<SDL_Event> events;
    // Each event's result in words, "-" for one that means nothing, joined by "; ".
    const char* expected;
};

class WindowInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto* director = engine::Director::getInstance();
        _frame = director->getFrameSize();
        _design = director->getDesignResolutionSize();
        director->setFrameSize(engine::Size(200, 100));
        director->setDesignResolutionSize(400, 200);
    }
    void TearDown() override {
        auto* director = engine::Director::getInstance();
        director->setFrameSize(_frame);
        director->setDesignResolutionSize(_design.width, _design.height);
    }

    // What a fresh translator (as at the window's opening) makes of the row's events.
    static std::string play(const std::vector<SDL_Event>& events) {
        auto* director = engine::Director::getInstance();
        WindowInputTranslator translator(
            [] {
                return WindowGeometry{engine::Size(100, 50), engine::Size(200, 100)};
            },
            [director](const engine::Vec2& pixel) { return director->convertFramePixelToDesign(pixel); });
        std::string out;
        for (const SDL_Event& event : events) {
            const std::string said = describe(translator.translate(event));
            out += (out.empty() ? "" : "; ") + (said.empty() ? std::string("-") : said);
        }
        return out;
    }

private:
    engine::Size _frame;
    engine::Size _design;
};

TEST_F(WindowInputTest, EachEventSequenceGivesTheGameWhatThePlayerDid) {
    const std::vector<Row> rows = {
        // The window.
        {"closing the window", {quit()}, "quit"},
        {"a new size",
         {window(SDL_WINDOWEVENT_SIZE_CHANGED), window(SDL_WINDOWEVENT_RESIZED, 800, 600)},
         "picture resized; window 800x600"},
        {"minimized and restored, once each",
         {window(SDL_WINDOWEVENT_MINIMIZED), window(SDL_WINDOWEVENT_MINIMIZED),
          window(SDL_WINDOWEVENT_RESTORED), window(SDL_WINDOWEVENT_RESTORED)},
         "background; -; foreground; -"},
        {"shown again after minimized",
         {window(SDL_WINDOWEVENT_MINIMIZED), window(SDL_WINDOWEVENT_SHOWN)},
         "background; foreground"},
        {"shown at the start is no return",
         {window(SDL_WINDOWEVENT_SHOWN), window(SDL_WINDOWEVENT_EXPOSED)},
         "-; -"},
        // The keys.
        {"the game's keys",
         {key(SDLK_ESCAPE), key(SDLK_RETURN), key(SDLK_KP_ENTER), key(SDLK_SPACE), key(SDLK_p), key(SDLK_r),
          key(SDLK_h)},
         "key escape; key enter; key enter; key space; key p; key r; key h"},
        {"F11 toggles full screen, other keys and repeats are nothing",
         {key(SDLK_F11), key(SDLK_a), key(SDLK_p, true), key(SDLK_F11, true)},
         "full screen; -; -; -"},
        // The mouse: its left button is the first finger, at the window's point in design points.
        {"a left click", {down(10, 20), up(10, 20)}, "down 40,120 #0; up 40,120 #0"},
        {"a drag",
         {down(0, 0), motion(25, 10), motion(100, 50), up(100, 50)},
         "down 0,200 #0; move 100,160 #0; move 400,0 #0; up 400,0 #0"},
        {"a motion without the button is nothing", {motion(10, 10), up(10, 10)}, "-; -"},
        {"the other buttons are nothing",
         {button(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_BUTTON_RIGHT), motion(6, 6),
          button(SDL_MOUSEBUTTONUP, 5, 5, SDL_BUTTON_RIGHT)},
         "-; -; -"},
        {"the mouse SDL makes of a touch is nothing",
         {button(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID),
          motion(6, 6, SDL_TOUCH_MOUSEID), down(1, 1), motion(2, 2, SDL_TOUCH_MOUSEID),
          button(SDL_MOUSEBUTTONUP, 1, 1, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID), up(1, 1)},
         "-; -; down 4,196 #0; -; -; up 4,196 #0"},
        {"losing the focus mid-drag cancels it, once",
         {down(10, 10), window(SDL_WINDOWEVENT_FOCUS_LOST), motion(12, 12), up(12, 12),
          window(SDL_WINDOWEVENT_FOCUS_LOST)},
         "down 40,160 #0; cancel 0,0 #0; -; -; -"},
        // The fingers: a share of the window, each finger down numbered from 1 on.
        {"two fingers, each its own number",
         {finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f), finger(SDL_FINGERDOWN, 3, 0.25f, 0.0f),
          finger(SDL_FINGERMOTION, 7, 1.0f, 1.0f), finger(SDL_FINGERUP, 3, 0.25f, 0.0f),
          finger(SDL_FINGERUP, 7, 1.0f, 1.0f)},
         "down 200,100 #1; down 100,200 #2; move 400,0 #1; up 100,200 #2; up 400,0 #1"},
        {"a finger the window did not see land is nothing",
         {finger(SDL_FINGERMOTION, 9, 0.5f, 0.5f), finger(SDL_FINGERUP, 9, 0.5f, 0.5f)},
         "-; -"},
        {"a finger lifted is forgotten, the next one is new",
         {finger(SDL_FINGERDOWN, 1, 0.0f, 0.0f), finger(SDL_FINGERUP, 1, 0.0f, 0.0f),
          finger(SDL_FINGERMOTION, 1, 0.5f, 0.5f), finger(SDL_FINGERDOWN, 1, 0.0f, 1.0f)},
         "down 0,200 #1; up 0,200 #1; -; down 0,0 #2"},
        {"other events are nothing",
         {[] {
             SDL_Event e{};
             e.type = SDL_MOUSEWHEEL;
             return e;
         }()},
         "-"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(play(row.events), row.expected);
    }
}

}  // namespace
