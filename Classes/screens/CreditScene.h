#pragma once
// The credits that a menu button pushes over the menu; the home button at the bottom goes back.

#include <memory>

#include "engine/scene/Scene.h"

namespace engine {
class Sprite;
}

class ScreenButtons;

class CreditScene : public engine::Layer {
public:
    static constexpr const char* FRAME_HOME = "button_home.png";

    static engine::Scene* createScene();
    ENGINE_CREATE_FUNC(CreditScene)
    ~CreditScene() override;

    bool init() override;
    void onEnter() override;

    engine::Sprite* getBackground() const { return _background; }
    engine::Sprite* getHomeButton() const { return _home; }
    const ScreenButtons& getButtons() const { return *_buttons; }

protected:
    CreditScene();

private:
    engine::Sprite* _background = nullptr;
    engine::Sprite* _home = nullptr;
    std::unique_ptr<ScreenButtons> _buttons;
};
