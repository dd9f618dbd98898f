#pragma once
// The help picture that the play field's info button pushes over the level; its close button in
// the top-right corner goes back to the level.

#include <memory>

#include "engine/scene/Scene.h"

namespace engine {
class Sprite;
}

class ScreenButtons;

class InfoScene : public engine::Layer {
public:
    static constexpr const char* FRAME_CLOSE = "button_close.png";

    static engine::Scene* createScene();
    ENGINE_CREATE_FUNC(InfoScene)
    ~InfoScene() override;

    bool init() override;
    void onEnter() override;

    engine::Sprite* getBackground() const { return _background; }
    engine::Sprite* getCloseButton() const { return _close; }
    const ScreenButtons& getButtons() const { return *_buttons; }

protected:
    InfoScene();

private:
    engine::Sprite* _background = nullptr;
    engine::Sprite* _close = nullptr;
    std::unique_ptr<ScreenButtons> _buttons;
};
