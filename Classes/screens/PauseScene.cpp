#include "screens/PauseScene.h"

#include "engine/action/ActionInstant.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "frame/CommonConstant.h"
#include "frame/GameUtils.h"
#include "frame/NativeHelper.h"
#include "screens/SceneFlow.h"
#include "screens/ScreenButtons.h"
#include "screens/ScreenWidgets.h"
#include "screens/SettingScene.h"
#include "services/GameSettings.h"

namespace {
constexpr float kTabletSpacing = 80.0f;
constexpr float kPhoneSpacing = 55.0f;
constexpr float kPhoneResumeDrop = 20.0f;
constexpr float kToSettingFade = 0.2f;
constexpr float kToMenuFade = 0.2f;
}  // namespace

engine::Scene* PauseScene::createScene() {
    return ScreenWidgets::sceneWith(create());
}

PauseScene::PauseScene() : _buttons(std::make_unique<ScreenButtons>(ScreenButtons::STYLE::TINT_PRESSED)) {}

PauseScene::~PauseScene() {
    CommonConstant::leaveSceneLayer(this);
}

bool PauseScene::init() {
    if (!Layer::init()) return false;
    const engine::Size size = ScreenWidgets::visibleSize();
    const engine::Vec2 centre = ScreenWidgets::visibleCentre();
    const engine::Vec2 origin = ScreenWidgets::visibleOrigin();
    const bool tablet = GameUtils::isIpad();

    engine::Sprite* background = ScreenWidgets::createPicture(BACKGROUND);
    background->setPosition(centre);
    addChild(background, -1);

    _title = ScreenWidgets::createLabel(ScreenWidgets::FONT_TITLE, "PAUSE");
    _title->setPosition(centre.x, origin.y + (tablet ? 0.75f : 0.8f) * size.height);
    addChild(_title);

    _resume = ScreenWidgets::createLabel(ScreenWidgets::FONT_BUTTON, "Resume");
    _setting = ScreenWidgets::createLabel(ScreenWidgets::FONT_BUTTON, "Setting");
    _home = ScreenWidgets::createLabel(ScreenWidgets::FONT_BUTTON, "Home");
    const float resumeY = tablet ? centre.y : centre.y - kPhoneResumeDrop;
    const float spacing = tablet ? kTabletSpacing : kPhoneSpacing;
    _resume->setPosition(centre.x, resumeY);
    _setting->setPosition(centre.x, resumeY + spacing);
    _home->setPosition(centre.x, resumeY - spacing);
    for (engine::Label* label : {_resume, _setting, _home})
        addChild(label);

    // "Show me": the level under the pause screen played by its solution.
    const int level = SceneFlow::getPlayedLevel();
    _showMe = ScreenWidgets::createShowMe(this, level, engine::Vec2(centre.x, resumeY - 2.0f * spacing));

    ScreenButtons::Button resume;
    resume.node = _resume;
    resume.action = [] { SceneFlow::pop(); };
    // Escape backs out of the pause; P and Space resume as they paused.
    resume.keys = {engine::KeyCode::ESCAPE, engine::KeyCode::P, engine::KeyCode::SPACE};
    _buttons->add(resume);
    ScreenButtons::Button setting;
    setting.node = _setting;
    setting.action = [] {
        SceneFlow::push(SettingScene::createScene(SETTING_OPENER::PAUSE), kToSettingFade);
    };
    _buttons->add(setting);
    ScreenButtons::Button home;
    home.node = _home;
    home.action = [this] { askBackHome(); };
    _buttons->add(home);
    if (_showMe) _buttons->add(ScreenWidgets::showMeButton(_showMe, level));
    _buttons->attach(this);
    return true;
}

void PauseScene::onEnter() {
    Layer::onEnter();
    CommonConstant::enterSceneLayer(this);
}

void PauseScene::askBackHome() {
    ScreenWidgets::showQuestion(this, STR_BACK_HOME,
                                engine::CallFunc::create([this] { buttonAgreeBackHomeClicked(); }),
                                engine::CallFunc::create([this] { buttonNotAgreeClicked(); }));
}

void PauseScene::buttonAgreeBackHomeClicked() {
    // The advertisement is requested before the change to the menu starts, and only when the game
    // settings allow it.
    if (SceneFlow::getGameSettings().isShowInterstitialPlus()) NativeHelper::showInterstitialAds();
    SceneFlow::toMenu(kToMenuFade);
}

// Declining needs no work, since the question changed nothing on the pause screen.
void PauseScene::buttonNotAgreeClicked() {}
