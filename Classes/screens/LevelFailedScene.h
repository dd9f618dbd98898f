#pragma once
// The screen after a lost level: "YOU DEAD" over the fallen man, "Retry", "Home" and "Setting".
// "Retry" covers the screen with the loading curtain and leads through the loading screen into the
// same level again; "Setting" opens the settings over this screen.
//
// On tablets the picture shows how the man died: fallen forwards ("down") after a death from behind,
// which is also what a trap's death plays, fallen backwards ("up") after any other; phones always
// show the "down" picture. The play scene tells which through CommonConstant::isDeadBack.

#include <memory>
#include <string>

#include "screens/ScreenBaseLayer.h"

namespace engine {
class Label;
class Scene;
class Sprite;
}  // namespace engine

class ScreenButtons;

class LevelFailedScene : public ScreenBaseLayer {
public:
    static constexpr const char* BACKGROUND_DOWN = "level_failed_down_background.png";
    static constexpr const char* BACKGROUND_UP = "level_failed_up_background.png";
    static constexpr int TAG_LOADING_CURTAIN = 2;

    static engine::Scene* createScene(int level);
    static LevelFailedScene* create(int level);
    ~LevelFailedScene() override;

    void onEnter() override;
    void onEnterTransitionDidFinish() override;

    // True when the running man died from behind: his death animation was "death_back" or
    // "death_back_axe", or a trap (fire, thorns) killed him, since a trap's death plays one of those.
    static bool isDeathFromBehind(const std::string& deathAnimation, bool byTrap);
    // The picture of the screen: "down" on phones and after a death from behind, else "up".
    static const char* backgroundFor(bool tablet, bool deadBack);

    int getLevel() const { return _level; }
    const std::string& getBackgroundName() const { return _backgroundName; }
    engine::Sprite* getBackground() const { return _background; }
    engine::Label* getTitle() const { return _title; }
    engine::Label* getRetryButton() const { return _retry; }
    engine::Label* getHomeButton() const { return _home; }
    engine::Label* getSettingButton() const { return _setting; }
    // "Show me", below "Setting", when the level has a solution to show; null otherwise.
    engine::Label* getShowMeButton() const { return _showMe; }
    const ScreenButtons& getButtons() const { return *_buttons; }

protected:
    LevelFailedScene();
    bool initWithLevel(int level);
    const char* screenName() const override { return "LevelFailedScene"; }

private:
    int _level = 0;
    bool _firstEntryPending = true;
    std::string _backgroundName;
    engine::Sprite* _background = nullptr;
    engine::Label* _title = nullptr;
    engine::Label* _retry = nullptr;
    engine::Label* _home = nullptr;
    engine::Label* _setting = nullptr;
    engine::Label* _showMe = nullptr;
    std::unique_ptr<ScreenButtons> _buttons;
};
