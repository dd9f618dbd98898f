#pragma once
// The pause screen, pushed over the play scene by its pause button: "Resume" goes back to the level,
// "Setting" opens the settings over this screen, "Home" asks "Do you want to back home ?" and on
// "YES" leads to the menu, ending the level underneath.

#include <memory>

#include "engine/scene/Scene.h"

namespace engine {
class Label;
}

class ScreenButtons;

class PauseScene : public engine::Layer {
public:
    static constexpr const char* BACKGROUND = "pause_background.png";
    static constexpr const char* STR_BACK_HOME = "Do you want to back home ?";

    static engine::Scene* createScene();
    ENGINE_CREATE_FUNC(PauseScene)
    ~PauseScene() override;

    bool init() override;
    void onEnter() override;

    // The answers of the home question.
    void buttonAgreeBackHomeClicked();
    void buttonNotAgreeClicked();

    engine::Label* getTitle() const { return _title; }
    engine::Label* getResumeButton() const { return _resume; }
    engine::Label* getSettingButton() const { return _setting; }
    engine::Label* getHomeButton() const { return _home; }
    // "Show me", below "Home", when the level under the pause screen has a solution to show; null
    // otherwise.
    engine::Label* getShowMeButton() const { return _showMe; }
    const ScreenButtons& getButtons() const { return *_buttons; }

protected:
    PauseScene();

private:
    void askBackHome();

    engine::Label* _title = nullptr;
    engine::Label* _resume = nullptr;
    engine::Label* _setting = nullptr;
    engine::Label* _home = nullptr;
    engine::Label* _showMe = nullptr;
    std::unique_ptr<ScreenButtons> _buttons;
};
