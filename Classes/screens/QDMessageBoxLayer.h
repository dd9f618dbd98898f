#pragma once
// The game-styled confirmation dialog the screens use for their questions (restart, back home, reset
// progress, go to a level, skip a level, the rating prompt): a message in "Normal.fnt" and one or two
// text buttons in "Menu.fnt" on the nine-slice box "message_area.png" over a grey curtain.
//
// The play scene pauses the engine right after showing it; the first completed tap resumes the
// engine, so the tapped button can blink. The chosen action then runs as an action of the target,
// that is on the target's next action tick, after the dialog is gone. The dialog swallows every
// touch, so nothing behind it reacts, and it takes no second answer once one is under way.
//
// Keys answer as the buttons do, through the same tap: Enter is "Yes" (the OK button), Escape is "No"
// (the cancel button, or the lone "OK"). The dialog takes every key while it is up.

#include <string>

#include "engine/base/Vector.h"
#include "engine/event/Event.h"
#include "engine/scene/Scene.h"

namespace engine {
class EventListenerKeyboard;
class EventListenerTouchOneByOne;
class FiniteTimeAction;
class Label;
class NineSliceSprite;
class Touch;
}  // namespace engine

class QDMessageBoxLayer : public engine::Layer {
public:
    static constexpr const char* FRAME_BOX = "message_area.png";
    static constexpr const char* FONT_MESSAGE = "Normal.fnt";
    static constexpr const char* FONT_BUTTON = "Menu.fnt";
    static constexpr const char* SOUND_CLICK = "btn_click.mp3";

    // The caller positions the dialog (anchor (0, 0) at the visible area's lower-left corner), tags it
    // and adds it (z-order 20). `target` runs the chosen action; it is kept alive while the dialog is on
    // screen. The actions are kept until the dialog goes; a null cancel action means a lone "OK"
    // button (whatever okTitle says). In rating mode the buttons read "Rate it!" and "No Thanks".
    // A tall box is 1.3 times its picture's height with the buttons stacked.
    static QDMessageBoxLayer* create(const std::string& message, engine::Node* target,
                                     engine::FiniteTimeAction* okAction,
                                     engine::FiniteTimeAction* cancelAction, bool ratingMode,
                                     const std::string& okTitle, const std::string& cancelTitle,
                                     bool tallBox = false);
    ~QDMessageBoxLayer() override;

    void onEnter() override;
    void onExit() override;

    // True while a button is pressed and once a button has been tapped.
    bool isExecutingCommand() const { return _pressedLabel != nullptr || _isExecutingCommand; }
    // Resumes the engine when it is paused and removes the dialog without running an action.
    void closeMessageBox();

    const std::string& getMessage() const { return _message; }
    engine::NineSliceSprite* getBox() const { return _box; }
    engine::Label* getMessageLabel() const { return _messageLabel; }
    engine::Label* getOkLabel() const { return _okLabel; }
    engine::Label* getCancelLabel() const { return _cancelLabel; }  // null without a cancel action
    engine::Label* getPressedLabel() const { return _pressedLabel; }

protected:
    QDMessageBoxLayer() = default;
    bool initWithMessage(const std::string& message, engine::Node* target, engine::FiniteTimeAction* okAction,
                         engine::FiniteTimeAction* cancelAction, bool ratingMode, const std::string& okTitle,
                         const std::string& cancelTitle, bool tallBox);

private:
    engine::Label* createButtonLabel(const std::string& text);
    engine::Label* labelAt(engine::Touch* touch) const;
    bool onTouchBegan(engine::Touch* touch);
    void onTouchMoved(engine::Touch* touch);
    void onTouchEnded(engine::Touch* touch);
    void onTouchCancelled();
    bool onKeyPressed(engine::KeyCode key);
    // The button tapped: the engine runs again, the click, the blink, then its action.
    void tapLabel(engine::Label* label);
    void runButtonAction(engine::Label* label);

    std::string _message;
    engine::Node* _target = nullptr;  // retained while the dialog is on screen
    bool _targetRetained = false;
    engine::FiniteTimeAction* _okAction = nullptr;      // retained
    engine::FiniteTimeAction* _cancelAction = nullptr;  // retained
    bool _isRatingMode = false;
    bool _isExecutingCommand = false;
    engine::NineSliceSprite* _box = nullptr;
    engine::Label* _messageLabel = nullptr;
    engine::Label* _okLabel = nullptr;
    engine::Label* _cancelLabel = nullptr;
    engine::Vector<engine::Label*> _touchableLabels;  // OK first
    engine::Label* _pressedLabel = nullptr;
    engine::EventListenerTouchOneByOne* _touchListener = nullptr;
    engine::EventListenerKeyboard* _keyListener = nullptr;
};
