#include "screens/LevelFailedScene.h"

#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Scene.h"
#include "frame/CommonConstant.h"
#include "frame/GameUtils.h"
#include "frame/NativeHelper.h"
#include "screens/SceneFlow.h"
#include "screens/ScreenButtons.h"
#include "screens/ScreenWidgets.h"
#include "screens/SettingScene.h"
#include "services/SoundService.h"

namespace {
constexpr float kTabletSpacing = 80.0f;
constexpr float kPhoneSpacing = 55.0f;
constexpr float kPhoneRetryRise = 10.0f;
constexpr float kToMenuFade = 0.0f;
constexpr float kToSettingFade = 0.0f;
}  // namespace

engine::Scene* LevelFailedScene::createScene(int level) {
    return ScreenWidgets::sceneWith(create(level));
}

LevelFailedScene* LevelFailedScene::create(int level) {
    return engine::initOrDelete(new LevelFailedScene(), &LevelFailedScene::initWithLevel, level);
}

LevelFailedScene::LevelFailedScene()
    : _buttons(std::make_unique<ScreenButtons>(ScreenButtons::STYLE::LEVEL_END)) {}

LevelFailedScene::~LevelFailedScene() {
    CommonConstant::leaveSceneLayer(this);
}

bool LevelFailedScene::isDeathFromBehind(const std::string& deathAnimation, bool byTrap) {
    return byTrap || deathAnimation == "death_back" || deathAnimation == "death_back_axe";
}

const char* LevelFailedScene::backgroundFor(bool tablet, bool deadBack) {
    // The condition groups as (!tablet || deadBack), so a phone gets the "down" picture whatever
    // deadBack says.
    return !tablet || deadBack ? BACKGROUND_DOWN : BACKGROUND_UP;
}

bool LevelFailedScene::initWithLevel(int level) {
    if (!ScreenBaseLayer::init()) return false;
    _level = level;
    const engine::Size size = ScreenWidgets::visibleSize();
    const engine::Vec2 centre = ScreenWidgets::visibleCentre();
    const engine::Vec2 origin = ScreenWidgets::visibleOrigin();
    const bool tablet = GameUtils::isIpad();

    _backgroundName = backgroundFor(tablet, CommonConstant::isDeadBack);
    _background = ScreenWidgets::createPicture(_backgroundName);
    _background->setPosition(centre);
    addChild(_background, -1);

    _title = ScreenWidgets::createLabel(ScreenWidgets::FONT_TITLE, "YOU DEAD");
    _title->setPosition(centre.x, origin.y + (tablet ? 0.75f : 0.87f) * size.height);
    addChild(_title);

    _retry = ScreenWidgets::createLabel(ScreenWidgets::FONT_BUTTON, "Retry");
    _home = ScreenWidgets::createLabel(ScreenWidgets::FONT_BUTTON, "Home");
    _setting = ScreenWidgets::createLabel(ScreenWidgets::FONT_BUTTON, "Setting");
    const float retryY = tablet ? centre.y : centre.y + kPhoneRetryRise;
    const float spacing = tablet ? kTabletSpacing * CommonConstant::scaleFactor : kPhoneSpacing;
    _retry->setPosition(centre.x, retryY);
    _home->setPosition(centre.x, retryY + spacing);
    _setting->setPosition(centre.x, retryY - spacing);
    for (engine::Label* label : {_retry, _home, _setting})
        addChild(label);

    // "Show me": the level played by its solution, low in the floor band, under the fallen man the
    // picture shows below the other buttons.
    _showMe =
        ScreenWidgets::createShowMe(this, level, engine::Vec2(centre.x, origin.y + 0.09f * size.height));

    ScreenButtons::Button home;
    home.node = _home;
    home.leavesScreen = true;
    home.action = [] { SceneFlow::toMenu(kToMenuFade); };
    _buttons->add(home);
    ScreenButtons::Button retry;
    retry.node = _retry;
    retry.leavesScreen = true;
    retry.action = [this] { ScreenWidgets::startLoadingEffect(this, TAG_LOADING_CURTAIN, _level); };
    _buttons->add(retry);
    ScreenButtons::Button setting;
    setting.node = _setting;
    setting.action = [] {
        SceneFlow::push(SettingScene::createScene(SETTING_OPENER::LEVEL_FAILED), kToSettingFade);
    };
    _buttons->add(setting);
    if (_showMe) _buttons->add(ScreenWidgets::showMeButton(_showMe, level));
    _buttons->attach(this);

    ScreenWidgets::trackLevelButton(CommonConstant::STR_GAI_YOU_DEAD, level);
    return true;
}

void LevelFailedScene::onEnter() {
    ScreenBaseLayer::onEnter();
    CommonConstant::enterSceneLayer(this);
}

void LevelFailedScene::onEnterTransitionDidFinish() {
    ScreenBaseLayer::onEnterTransitionDidFinish();
    // This callback runs again when the settings close; without the flag the music would restart
    // and another advertisement would be requested.
    if (!_firstEntryPending) return;
    _firstEntryPending = false;
    ScreenWidgets::stopAllSounds();
    SoundService::playMusic(CommonConstant::SOUND_DEAD_BACKGROUND);
    NativeHelper::showInterstitialAds();
}
