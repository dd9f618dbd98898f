#include "screens/SettingScene.h"

#include "engine/action/ActionInstant.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/UserDefault.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "frame/CommonConstant.h"
#include "frame/GameUtils.h"
#include "screens/SceneFlow.h"
#include "screens/ScreenButtons.h"
#include "screens/ScreenWidgets.h"
#include "services/SoundService.h"

namespace {
constexpr float kTabletSpacing = 80.0f;
constexpr float kPhoneSpacing = 55.0f;
constexpr float kToMenuFade = 0.2f;
const char* const kResetDone = "Progress reset: the game starts again at level 1";

const char* soundText() {
    return CommonConstant::isSoundOn ? "Sound on" : "Sound off";
}
const char* musicText() {
    return CommonConstant::isMusicOn ? "Music on" : "Music off";
}
// Flushes straight after the write, so a switch is stored without waiting for a later save.
void store(const char* key, bool value) {
    engine::UserDefault* store = engine::UserDefault::getInstance();
    store->setBoolForKey(key, value);
    store->flush();
}
}  // namespace

// Before C++17 a static constexpr array needs this definition outside the class: the range-for in
// buttonAgreeResetAllClicked binds a reference to it, which would otherwise fail to link.
constexpr int SettingScene::TUTORIAL_LEVELS[];

engine::Scene* SettingScene::createScene(SETTING_OPENER opener) {
    return ScreenWidgets::sceneWith(create(opener));
}

SettingScene* SettingScene::create(SETTING_OPENER opener) {
    return engine::initOrDelete(new SettingScene(), &SettingScene::initWithOpener, opener);
}

SettingScene::SettingScene()
    : _buttons(std::make_unique<ScreenButtons>(ScreenButtons::STYLE::TINT_PRESSED)) {}

SettingScene::~SettingScene() {
    CommonConstant::leaveSceneLayer(this);
}

// PLAY and PAUSE share the playing music. OTHER leaves the switch and gets null, on which
// toggleMusic starts nothing.
const char* SettingScene::musicFor(SETTING_OPENER opener) {
    switch (opener) {
        case SETTING_OPENER::MENU:
            return CommonConstant::SOUND_MENU_BACKGROUND;
        case SETTING_OPENER::PLAY:
        case SETTING_OPENER::PAUSE:
            return CommonConstant::SOUND_PLAYING_BACKGROUND;
        case SETTING_OPENER::LEVEL_FAILED:
            return CommonConstant::SOUND_DEAD_BACKGROUND;
        case SETTING_OPENER::OTHER:
            break;
    }
    return nullptr;
}

bool SettingScene::initWithOpener(SETTING_OPENER opener) {
    if (!Layer::init()) return false;
    _opener = opener;
    const engine::Size size = ScreenWidgets::visibleSize();
    const engine::Vec2 centre = ScreenWidgets::visibleCentre();
    const engine::Vec2 origin = ScreenWidgets::visibleOrigin();
    const bool tablet = GameUtils::isIpad();
    const float spacing = tablet ? kTabletSpacing : kPhoneSpacing;

    engine::Sprite* background = ScreenWidgets::createPicture(BACKGROUND);
    background->setPosition(centre);
    addChild(background, -1);

    _title = ScreenWidgets::createLabel(ScreenWidgets::FONT_TITLE, "SETTING");
    _title->setPosition(centre.x, origin.y + (tablet ? 0.75f : 0.85f) * size.height);
    addChild(_title);

    _sound = ScreenWidgets::createLabel(ScreenWidgets::FONT_BUTTON, soundText());
    _music = ScreenWidgets::createLabel(ScreenWidgets::FONT_BUTTON, musicText());
    _reset = ScreenWidgets::createLabel(ScreenWidgets::FONT_BUTTON, "Reset Game");
    _sound->setPosition(centre.x, centre.y + spacing);
    _music->setPosition(centre);
    _reset->setPosition(centre.x, centre.y - spacing);
    for (engine::Label* label : {_sound, _music, _reset})
        addChild(label);
    _accept = ScreenWidgets::createPicture(FRAME_ACCEPT);
    _accept->setPosition(centre.x, origin.y + (tablet ? 0.15f : 0.13f) * size.height);
    addChild(_accept);

    ScreenButtons::Button sound;
    sound.node = _sound;
    sound.exclusive = false;
    sound.playsClick = false;
    sound.onTap = [this] { toggleSound(); };
    sound.action = [] { store(CommonConstant::STR_SOUND_ON, CommonConstant::isSoundOn); };
    _buttons->add(sound);
    ScreenButtons::Button music;
    music.node = _music;
    music.exclusive = false;
    music.onTap = [this] { toggleMusic(); };
    music.action = [] { store(CommonConstant::STR_MUSIC_ON, CommonConstant::isMusicOn); };
    _buttons->add(music);
    ScreenButtons::Button reset;
    reset.node = _reset;
    reset.action = [this] { askReset(); };
    _buttons->add(reset);
    ScreenButtons::Button accept;
    accept.node = _accept;
    accept.isPicture = true;
    accept.action = [] { SceneFlow::pop(); };
    accept.keys = {engine::KeyCode::ESCAPE};
    _buttons->add(accept);
    _buttons->attach(this);
    return true;
}

void SettingScene::onEnter() {
    Layer::onEnter();
    CommonConstant::enterSceneLayer(this);
}

void SettingScene::toggleMusic() {
    CommonConstant::isMusicOn = !CommonConstant::isMusicOn;
    _music->setString(musicText());
    if (!CommonConstant::isMusicOn) {
        engine::AudioEngine::getInstance()->stopBackgroundMusic();
    } else if (const char* music = musicFor(_opener)) {
        SoundService::playMusic(music);
    }
}

// The flag flips before playClick, which is silent while the sound is off. Switching on is
// therefore confirmed by a click, and switching off cuts the effects still playing.
void SettingScene::toggleSound() {
    CommonConstant::isSoundOn = !CommonConstant::isSoundOn;
    _sound->setString(soundText());
    if (CommonConstant::isSoundOn)
        ScreenWidgets::playClick();
    else
        engine::AudioEngine::getInstance()->stopAllEffects();
}

// The returned dialog is not needed: if it cannot be built, neither answer runs and the progress
// stays as it is.
void SettingScene::askReset() {
    ScreenWidgets::showQuestion(this, CommonConstant::STR_RESET_ALL_PROGRESS,
                                engine::CallFunc::create([this] { buttonAgreeResetAllClicked(); }),
                                engine::CallFunc::create([this] { buttonNotAgreeClicked(); }));
}

void SettingScene::buttonAgreeResetAllClicked() {
    engine::UserDefault* store = engine::UserDefault::getInstance();
    for (int level : TUTORIAL_LEVELS)
        store->setBoolForKey(GameUtils::format(CommonConstant::STR_TUTORIAL_TEMPLATE, level), false);
    store->flush();
    ScreenWidgets::trackLevelButton(CommonConstant::STR_GAI_BUTTON_RESET_ALL, CommonConstant::currentLevel);
    CommonConstant::currentLevel = 1;
    GameUtils::saveData();
    // The player sees what the reset did: on the menu it leads back to, or here, under the buttons.
    if (_opener == SETTING_OPENER::PAUSE || _opener == SETTING_OPENER::LEVEL_FAILED) {
        SceneFlow::toMenu(kToMenuFade, kResetDone);
        return;
    }
    const engine::Vec2 origin = engine::Director::getInstance()->getVisibleOrigin();
    const engine::Size size = engine::Director::getInstance()->getVisibleSize();
    GameUtils::showToasMessage(this, engine::RemoveSelf::create(), kResetDone,
                               engine::Vec2(origin.x + 0.5f * size.width, origin.y + 0.3f * size.height));
}

// Refusing changes nothing; the method only gives the refuse action something to call.
void SettingScene::buttonNotAgreeClicked() {}
