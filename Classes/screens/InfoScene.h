#pragma once
// The help picture that the play field's info button pushes over the level; its close button in
// the top-right corner (or Escape) goes back to the level. The keys are written beside it.

#include <memory>

#include "engine/scene/Scene.h"

namespace engine {
class Label;
class Sprite;
}  // namespace engine

class ScreenButtons;

class InfoScene : public engine::Layer {
public:
    static constexpr const char* FRAME_CLOSE = "button_close.png";
    // The keys, shown beside the close button.
    static constexpr const char* STR_KEYS =
        "Esc: pause, back, no    P or Space: pause, resume    R: restart\n"
        "H: show me    Enter: play, next level, yes    F11: full screen";

    static engine::Scene* createScene();
    ENGINE_CREATE_FUNC(InfoScene)
    ~InfoScene() override;

    bool init() override;
    void onEnter() override;

    engine::Sprite* getBackground() const { return _background; }
    engine::Sprite* getCloseButton() const { return _close; }
    engine::Label* getKeysLabel() const { return _keys; }
    const ScreenButtons& getButtons() const { return *_buttons; }

protected:
    InfoScene();

private:
    engine::Sprite* _background = nullptr;
    engine::Sprite* _close = nullptr;
    engine::Label* _keys = nullptr;
    std::unique_ptr<ScreenButtons> _buttons;
};
