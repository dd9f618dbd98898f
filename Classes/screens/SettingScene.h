#pragma once
// The settings, pushed over the menu, the pause screen or the level-failed screen: the sound and the
// music switches (they take effect at the tap and are stored when the button's blink ends), "Reset
// Game" (after "Do you want to reset progress to the first level ?": the first level again and the
// five tutorials shown again) and the accept button, which closes the settings.
//
// The screen that opened it is kept as a kind, fixed at creation, never as a pointer to a layer that
// may be gone: it chooses the music that switching music on starts, and whether a reset leads to the
// menu (from the pause and failed screens, whose level the reset has made meaningless) or stays.

#include <memory>

#include "engine/scene/Scene.h"

namespace engine {
class Label;
class Sprite;
}  // namespace engine

class ScreenButtons;

// The screen a setting screen was opened from.
enum class SETTING_OPENER { MENU, PLAY, PAUSE, LEVEL_FAILED, OTHER };

class SettingScene : public engine::Layer {
public:
    static constexpr const char* BACKGROUND = "pause_background.png";
    static constexpr const char* FRAME_ACCEPT = "button_accept.png";
    // The levels that have a tutorial; a reset shows each again.
    static constexpr int TUTORIAL_LEVELS[] = {1, 2, 4, 32, 38};

    static engine::Scene* createScene(SETTING_OPENER opener);
    static SettingScene* create(SETTING_OPENER opener);
    ~SettingScene() override;

    void onEnter() override;

    // The answers of the reset question.
    void buttonAgreeResetAllClicked();
    void buttonNotAgreeClicked();

    // The music of the opener: what switching music on plays; null for none.
    static const char* musicFor(SETTING_OPENER opener);

    SETTING_OPENER getOpener() const { return _opener; }
    engine::Label* getTitle() const { return _title; }
    engine::Label* getSoundButton() const { return _sound; }
    engine::Label* getMusicButton() const { return _music; }
    engine::Label* getResetButton() const { return _reset; }
    engine::Sprite* getAcceptButton() const { return _accept; }
    const ScreenButtons& getButtons() const { return *_buttons; }

protected:
    SettingScene();
    bool initWithOpener(SETTING_OPENER opener);

private:
    void toggleMusic();
    void toggleSound();
    void askReset();

    SETTING_OPENER _opener = SETTING_OPENER::OTHER;
    engine::Label* _title = nullptr;
    engine::Label* _sound = nullptr;
    engine::Label* _music = nullptr;
    engine::Label* _reset = nullptr;
    engine::Sprite* _accept = nullptr;
    std::unique_ptr<ScreenButtons> _buttons;
};
