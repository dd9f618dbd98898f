#include "screens/LevelPassedScene.h"

#include "engine/action/ActionInstant.h"
#include "engine/base/Log.h"
#include "engine/base/UserDefault.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Scene.h"
#include "frame/CommonConstant.h"
#include "frame/GameUtils.h"
#include "frame/NativeHelper.h"
#include "level/LevelData.h"
#include "screens/SceneFlow.h"
#include "screens/ScreenButtons.h"
#include "screens/ScreenWidgets.h"
#include "services/GameSettings.h"
#include "services/SoundService.h"

namespace {
constexpr int kFirstRatedLevel = 8;
constexpr int kRatingEvery = 5;
constexpr float kTabletNextAboveShare = 100.0f;
constexpr float kTabletHomeAboveShare = 200.0f;
constexpr float kPhoneNextDrop = 20.0f;
constexpr float kPhoneSpacingWithThanks = 50.0f;
constexpr float kPhoneSpacing = 70.0f;
constexpr int kLightZOrder = 1;
constexpr float kToMenuFade = 0.0f;
}  // namespace

engine::Scene* LevelPassedScene::createScene(int level) {
    return ScreenWidgets::sceneWith(create(level));
}

LevelPassedScene* LevelPassedScene::create(int level) {
    return engine::initOrDelete(new LevelPassedScene(), &LevelPassedScene::initWithLevel, level);
}

LevelPassedScene::LevelPassedScene()
    : _buttons(std::make_unique<ScreenButtons>(ScreenButtons::STYLE::LEVEL_END)) {}

LevelPassedScene::~LevelPassedScene() {
    CommonConstant::leaveSceneLayer(this);
}

// Asks at levels 8, 13, 18 and so on, and only if the level is the one just below currentLevel.
// Level 13 with currentLevel 14 passes, since (13 - 8) % 5 is 0; replaying 13 with currentLevel 20
// does not. The lower bound is needed as well as the remainder: level 3 gives -5 % 5, which is
// also 0.
bool LevelPassedScene::shouldAskForRating(int level, int currentLevel, bool isRated) {
    return level == currentLevel - 1 && !isRated && level >= kFirstRatedLevel &&
           (level - kFirstRatedLevel) % kRatingEvery == 0;
}

bool LevelPassedScene::initWithLevel(int level) {
    if (!ScreenBaseLayer::init()) return false;
    _level = level;
    _isLastLevel = level >= SceneFlow::getLastLevel();
    const engine::Size size = ScreenWidgets::visibleSize();
    const engine::Vec2 centre = ScreenWidgets::visibleCentre();
    const engine::Vec2 origin = ScreenWidgets::visibleOrigin();
    const bool tablet = GameUtils::isIpad();
    const bool wide = CommonConstant::isIphone5;

    _background = ScreenWidgets::createPicture(wide ? "level_complete_background_ip5.png"
                                                    : "level_complete_background.png");
    _background->setPosition(centre);
    addChild(_background, -1);
    engine::Sprite* light =
        ScreenWidgets::createPicture(wide ? "level_complete_light_ip5.png" : "level_complete_light.png");
    light->setPosition(centre);
    addChild(light, kLightZOrder);

    _title =
        ScreenWidgets::createLabel(ScreenWidgets::FONT_TITLE, GameUtils::format("LEVEL %i COMPLETED", level));
    _title->setPosition(centre.x, origin.y + (tablet ? 0.85f : 0.87f) * size.height);
    addChild(_title);
    if (_isLastLevel) {
        _thanks = ScreenWidgets::createLabel(ScreenWidgets::FONT_TEXT, STR_THANKS);
        _thanks->setPosition(centre.x, origin.y + (tablet ? 0.75f : 0.77f) * size.height);
        addChild(_thanks);
    }

    _home = ScreenWidgets::createLabel(ScreenWidgets::FONT_BUTTON, "Home");
    _next = ScreenWidgets::createLabel(ScreenWidgets::FONT_BUTTON, _isLastLevel ? "Rate Game" : "Next Level");
    _share = ScreenWidgets::createLabel(ScreenWidgets::FONT_BUTTON, "Share");
    if (tablet) {
        const float shareY = origin.y + size.height / 3.0f;
        _share->setPosition(centre.x, shareY);
        _next->setPosition(centre.x, shareY + kTabletNextAboveShare);
        _home->setPosition(centre.x, shareY + kTabletHomeAboveShare);
    } else {
        const float nextY = centre.y - kPhoneNextDrop;
        const float spacing = _thanks ? kPhoneSpacingWithThanks : kPhoneSpacing;
        _next->setPosition(centre.x, nextY);
        _home->setPosition(centre.x, nextY + spacing);
        _share->setPosition(centre.x, nextY - spacing);
    }
    for (engine::Label* label : {_home, _next, _share})
        addChild(label);

    ScreenButtons::Button home;
    home.node = _home;
    home.leavesScreen = true;
    home.action = [] { SceneFlow::toMenu(kToMenuFade); };
    _buttons->add(home);
    ScreenButtons::Button next;
    next.node = _next;
    if (_isLastLevel) {
        next.exclusive = false;
        next.action = [this] { buttonRateGameClicked(); };
    } else {
        next.leavesScreen = true;
        next.action = [this] { startLoading(SceneFlow::getNextLevel(_level)); };
        next.keys = {engine::KeyCode::ENTER};
    }
    _buttons->add(next);
    ScreenButtons::Button share;
    share.node = _share;
    share.exclusive = false;
    share.action = [this] { buttonShareClicked(); };
    _buttons->add(share);
    _buttons->attach(this);
    return true;
}

void LevelPassedScene::onEnter() {
    ScreenBaseLayer::onEnter();
    CommonConstant::enterSceneLayer(this);
    if (!_firstEnterPending) return;
    _firstEnterPending = false;
    // A counter below 1 is no rhythm: no advertisement rather than a division by zero.
    const int counter = SceneFlow::getGameSettings().getInterstitialAdCounter();
    if (counter < 1) {
        engine::log("LevelPassedScene: interstitial counter %d; no advertisement", counter);
    } else if (CommonConstant::currentLevel % counter == 0) {
        NativeHelper::showInterstitialAds();
    }
}

void LevelPassedScene::onEnterTransitionDidFinish() {
    ScreenBaseLayer::onEnterTransitionDidFinish();
    if (!_firstEntryPending) return;
    _firstEntryPending = false;
    ScreenWidgets::stopAllSounds();
    SoundService::playMusic(CommonConstant::SOUND_COMPLETE_BACKGROUND);
    // A missing key reads as false, so a player who has never used the rating action counts as not
    // rated.
    const bool rated = engine::UserDefault::getInstance()->getBoolForKey(CommonConstant::STR_IS_RATED, false);
    if (!shouldAskForRating(_level, CommonConstant::currentLevel, rated)) return;
    ScreenWidgets::showQuestion(this, STR_RATING_QUESTION,
                                engine::CallFunc::create([this] { buttonRateGameClicked(); }),
                                engine::CallFunc::create([this] { buttonNotAgreeRateGameClicked(); }), true);
}

void LevelPassedScene::buttonRateGameClicked() {
    NativeHelper::showRateApp("");
    ScreenWidgets::trackLevelButton(CommonConstant::STR_GAI_BUTTON_RATE, _level);
    engine::UserDefault* store = engine::UserDefault::getInstance();
    store->setBoolForKey(CommonConstant::STR_IS_RATED, true);
    // Flushed at once so that the flag does not depend on a later save; from then on
    // shouldAskForRating() returns false for every level.
    store->flush();
}

// Declining stores nothing, so the question can return at the next eligible level, for example at
// 13 after a refusal at 8.
void LevelPassedScene::buttonNotAgreeRateGameClicked() {}

void LevelPassedScene::buttonShareClicked() {
    NativeHelper::shareAppLinkOnFaceBook("");
    ScreenWidgets::trackLevelButton(CommonConstant::STR_GAI_BUTTON_SHARE, _level);
}

// The parameter is the level to load, whereas _level stays the one just completed.
void LevelPassedScene::startLoading(int level) {
    ScreenWidgets::startLoadingEffect(this, TAG_LOADING_CURTAIN, level);
}
