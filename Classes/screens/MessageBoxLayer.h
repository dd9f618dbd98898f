#pragma once
// The standard message box: a title, a text and one or two picture buttons on a box that slides in
// from the left over a grey curtain. The base layer shows it for server errors and the force-update
// message, one at a time (GameBaseLayer::showPopUpMessage). It swallows every touch, so nothing behind
// it reacts; releasing a finger on a button runs that button's action on the box's parent and removes
// the box at once.

#include <string>

#include "engine/scene/Scene.h"

namespace engine {
class EventListenerTouchOneByOne;
class FiniteTimeAction;
class Label;
class Sprite;
}  // namespace engine

class MessageBoxLayer : public engine::Layer {
public:
    static constexpr const char* PICTURE_BOX = "popup_message_bg.png";
    static constexpr const char* PICTURE_OK = "btn_yes.png";
    static constexpr const char* PICTURE_CANCEL = "btn_no.png";
    static constexpr float ENTRANCE_SECONDS = 0.5f;

    // Empty titles give "OK" and "NO"; without a cancel action there is no cancel button. The actions
    // are kept until the box goes and run, when chosen, as actions of its parent (on the parent's next
    // action tick, after the box is gone). Null when the layer cannot be built.
    static MessageBoxLayer* create(const std::string& title, const std::string& text, engine::Node* target,
                                   engine::FiniteTimeAction* okAction, const std::string& okTitle,
                                   engine::FiniteTimeAction* cancelAction, const std::string& cancelTitle);
    ~MessageBoxLayer() override;

    engine::Sprite* getBox() const { return _box; }
    engine::Sprite* getOkButton() const { return _okButton; }
    engine::Sprite* getCancelButton() const { return _cancelButton; }  // null without a cancel action
    engine::Label* getTitleLabel() const { return _titleLabel; }
    engine::Label* getTextLabel() const { return _textLabel; }
    engine::Node* getTarget() const { return _target; }

protected:
    MessageBoxLayer() = default;
    bool initWithMessage(const std::string& title, const std::string& text, engine::Node* target,
                         engine::FiniteTimeAction* okAction, const std::string& okTitle,
                         engine::FiniteTimeAction* cancelAction, const std::string& cancelTitle);

private:
    engine::Sprite* createButton(const char* picture, const std::string& title, float fontSize);
    void onTouchEnded(engine::Touch* touch);

    engine::Node* _target = nullptr;                    // the caller's reference; not used, not owned
    engine::FiniteTimeAction* _okAction = nullptr;      // retained
    engine::FiniteTimeAction* _cancelAction = nullptr;  // retained
    engine::Sprite* _box = nullptr;
    engine::Sprite* _okButton = nullptr;
    engine::Sprite* _cancelButton = nullptr;
    engine::Label* _titleLabel = nullptr;
    engine::Label* _textLabel = nullptr;
    engine::EventListenerTouchOneByOne* _touchListener = nullptr;
};
