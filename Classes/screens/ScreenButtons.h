#pragma once
// The buttons of one screen and the finger on them. A one-touch listener on the screen's layer
// swallows every touch; the touched button is the first in the list whose box holds the finger.
// Lifting the finger on the pressed button plays the click, blinks the button (opacity 100 and back,
// twice, 0.4 s) and then runs its action.
//
// Two rules keep a quick second tap from doing harm. A button that leaves the screen switches the
// listener off at the tap, so nothing more is handled there. And while the blink of a button that
// changes the screen or asks a question runs, no other tap is taken: a pop and a push cannot both
// come from one pause screen. The switches of the settings stay free, so toggling twice quickly
// works and the last value is the one stored.

#include <functional>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Vector.h"
#include "engine/event/Event.h"
#include "engine/scene/Node.h"

namespace engine {
class EventListenerKeyboard;
class EventListenerTouchOneByOne;
class Touch;
}  // namespace engine

class ScreenButtons {
public:
    // How a pressed button looks.
    enum class STYLE {
        // Pause, settings, info and credits: the pressed button is grey, white again when the finger
        // leaves it.
        TINT_PRESSED,
        // Level passed and failed: a pressed text stays white and turns CommonConstant::MENU_BUTTON_GRAY
        // (and stays so) when the finger leaves it; a picture is grey while pressed, white after.
        LEVEL_END,
    };

    struct Button {
        engine::Node* node = nullptr;
        bool isPicture = false;
        // Switches the listener off at the tap: the screen is being left.
        bool leavesScreen = false;
        // No other tap is taken until its action has run.
        bool exclusive = true;
        // False when the tap plays its own sound (the settings' sound switch).
        bool playsClick = true;
        // At the tap, while the blink starts.
        std::function<void()> onTap;
        // After the blink.
        std::function<void()> action;
        // The keys that press it.
        std::vector<engine::KeyCode> keys;
    };

    explicit ScreenButtons(STYLE style) : _style(style) {}
    ~ScreenButtons();
    ScreenButtons(const ScreenButtons&) = delete;
    ScreenButtons& operator=(const ScreenButtons&) = delete;

    void add(const Button& button);
    // Registers the touch and the keyboard listener on `layer`, the parent of the buttons.
    void attach(engine::Node* layer);

    engine::EventListenerTouchOneByOne* getListener() const { return _listener; }
    engine::EventListenerKeyboard* getKeyListener() const { return _keyListener; }
    engine::Node* getPressed() const { return _pressed < 0 ? nullptr : _buttons[size_t(_pressed)].node; }
    // A blink of an exclusive button is under way.
    bool isBusy() const { return _busy; }
    size_t size() const { return _buttons.size(); }
    engine::Node* at(size_t index) const { return _buttons[index].node; }

private:
    int buttonAt(const engine::Vec2& world) const;
    bool onTouchBegan(engine::Touch* touch);
    void onTouchMoved(engine::Touch* touch);
    void onTouchEnded(engine::Touch* touch);
    void onTouchCancelled();
    // A key: the visible button it stands for is tapped; every key is taken.
    bool onKeyPressed(engine::KeyCode key);
    // What a finger lifted on the button does: click, blink, action.
    void tap(int index);
    // The look of a button the finger has left without a tap.
    void release(int index);

    STYLE _style;
    engine::Node* _layer = nullptr;  // not owned: the layer owns this
    std::vector<Button> _buttons;
    engine::Vector<engine::Node*> _retained;  // keeps every button alive as long as this
    int _pressed = -1;
    bool _busy = false;
    engine::EventListenerTouchOneByOne* _listener = nullptr;  // retained
    engine::EventListenerKeyboard* _keyListener = nullptr;    // retained
};
