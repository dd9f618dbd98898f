// The frame around a level in play: the heads-up display, what follows the closing fade (the passed
// or failed screen, and a first pass's bookkeeping), and every way of leaving a level early: restart,
// next, previous, the rewarded skip, pause and info. Every scene change goes through SceneFlow.

#include <cstdint>
#include <string>

#include "characters/RunningSprite.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Application.h"
#include "engine/base/Log.h"
#include "engine/base/UserDefault.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListener.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Menu.h"
#include "frame/CommonConstant.h"
#include "frame/GameUtils.h"
#include "frame/GlobalConstant.h"
#include "frame/NativeHelper.h"
#include "level/LevelData.h"
#include "level/LevelInfo.h"
#include "play/PlayScene.h"

#include "play/LevelDemonstration.h"
#include "screens/GraySprite.h"
#include "screens/InfoScene.h"
#include "screens/PauseScene.h"
#include "screens/QDMessageBoxLayer.h"
#include "screens/SceneFlow.h"
#include "screens/ScreenWidgets.h"
#include "services/GameSettings.h"
#include "services/SoundService.h"

using engine::Size;
using engine::Vec2;

// Builds the buttons and labels over a level and turns presses, advertisement callbacks and the
// level's outcome into a scene change. A win or loss runs through closeLevel to passLevel or
// gameOver, where _isOutcomeSent lets only the first one act. Leaving for another level runs
// through playEndEffect and startGotoLevel, with _isLeavingForLevel as the same kind of latch.
// Questions pause the director, so each answer must call resumeAfterQuestion before anything else.
// The restart counter is static because a restart goes through the loading scene, and the count
// must outlive this one.
int PlayScene::_restartCounter = 0;

namespace {
const engine::Color3B kPressedTint(166, 166, 166);
engine::MenuItemSprite* hudButton(const char* frame, const engine::MenuItem::Callback& callback) {
    engine::Sprite* normal = engine::Sprite::createWithSpriteFrameName(frame);
    engine::Sprite* pressed = engine::Sprite::createWithSpriteFrameName(frame);
    if (!normal || !pressed) {
        engine::logWarning("PlayScene: the button picture %s is missing", frame);
        return nullptr;
    }
    pressed->setColor(kPressedTint);
    return engine::MenuItemSprite::create(normal, pressed, callback);
}
}  // namespace

// ---- the heads-up display -------------------------------------------------------------------------------

void PlayScene::createMenuSystemGUI() {
    if (_hudMenu) return;
    sendGoogleAnalyticsLevelInfo();
    const float s = CommonConstant::scaleFactor;
    auto* director = engine::Director::getInstance();
    const Vec2 origin = director->getVisibleOrigin();
    const Size visible = director->getVisibleSize();
    const int level = _levelInfo->getLevel();

    _levelLabel = engine::Label::createWithBMFont("Normal.fnt", GameUtils::format("Level %i", level));
    if (_levelLabel) {
        _levelLabel->setAnchorPoint(Vec2(0.0f, 1.0f));
        _levelLabel->setPosition(origin + Vec2(10.0f * s, visible.height - 10.0f * s));
        addChild(_levelLabel, Z_ORDER_HUD_LABEL);
        _levelTipLabel = engine::Label::createWithBMFont("Tips.fnt", _levelInfo->getLevelTip());
        if (_levelTipLabel) {
            _levelTipLabel->setPosition(
                Vec2(origin.x + visible.width / 2.0f,
                     _levelLabel->getPositionY() - 0.5f * _levelLabel->getBoundingBox().size.height));
            addChild(_levelTipLabel, 1);
        }
    }

    engine::MenuItemSprite* pause =
        hudButton("button_pause.png", [this](engine::Ref*) { buttonPauseClicked(); });
    engine::MenuItemSprite* restart =
        hudButton("button_restart.png", [this](engine::Ref*) { buttonRestartClicked(); });
    engine::MenuItemSprite* info =
        hudButton("button_info.png", [this](engine::Ref*) { buttonInfoClicked(); });
    // The previous button is the next button mirrored; on level 1 it is grey and does nothing (on a
    // first level of a developer map it asks nothing).
    const bool first = level == 1;
    const char* previousFrame = first ? "button_next_level_gray.png" : "button_next_level.png";
    engine::MenuItemSprite* previous =
        hudButton(previousFrame, [this](engine::Ref*) { buttonPreviousLevelClicked(); });
    engine::MenuItemSprite* next =
        hudButton("button_next_level.png", [this](engine::Ref*) { buttonNextLevelClicked(); });
    if (!pause || !restart || !info || !previous || !next) return;
    for (engine::Node* image : {previous->getNormalImage(), previous->getSelectedImage()}) {
        if (auto* sprite = dynamic_cast<engine::Sprite*>(image)) sprite->setFlippedX(true);
    }
    if (first) previous->setEnabled(false);

    _hudMenu = engine::Menu::create(pause, restart, info, previous, next);
    _hudPause = pause;
    _hudRestart = restart;
    auto* keys = engine::EventListenerKeyboard::create();
    keys->onKeyPressed = [this](engine::KeyCode key, engine::Event*) { return onKeyPressed(key); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
    _hudMenu->alignItemsVerticallyWithPadding(15.0f * s);
    // The column hangs 10 points below the top, as the level label does.
    const Size button = pause->getNormalImage()->getBoundingBox().size;
    _hudMenu->setPosition(Vec2(origin.x + visible.width - (10.0f * s + 0.5f * button.width),
                               origin.y + visible.height - 10.0f * s - (2.5f * button.height + 30.0f * s)));
    addChild(_hudMenu, Z_ORDER_HUD_MENU);
}

// ---- the outcome ----------------------------------------------------------------------------------------

void PlayScene::closeLevel(PlayScene* scene, bool won) {
    if (!scene) return;
    if (scene->isDemonstration()) {
        LevelDemonstration::finish(scene, won);
        return;
    }
    if (won) {
        scene->scheduleOnce([scene](float dt) { scene->passLevel(dt); }, PASSED_WAIT_TIME, "passLevel");
    } else {
        scene->gameOver(0.0f);
    }
}

void PlayScene::stopPlayForOutcome(bool won) {
    markEnded();
    _isEndEffectStarted = true;
    if (won) _isLevelWon = true;
    unscheduleUpdate();
    cancelSwapRoomAction();
    if (_touchListener) _touchListener->setEnabled(false);
    _isTouching = false;
    if (_hudMenu) _hudMenu->setEnabled(false);
}

void PlayScene::passLevel(float /*dt*/) {
    if (_isOutcomeSent) return;
    _isOutcomeSent = true;
    stopPlayForOutcome(true);
    const int level = _levelInfo->getLevel();
    engine::Application::runReport().level = level;
    engine::Application::runReport().outcome = "won";
    for (size_t i = 0; i < _listRunningCharacters.size(); ++i) {
        RunningSprite* character = _listRunningCharacters.at(i);
        if (character->isRunningMan()) character->stopRunningSoundEffect();
    }
    // Only the first pass of the highest open level moves the progress on; a level played again
    // changes nothing. While the table still grows, the highest open level may be one it lacks: the
    // level the menu opened in its place counts as that level.
    if (SceneFlow::isHighestOpenLevel(level) && level <= LevelData::getMaxLevel()) {
        if (isTutorialLevel(level)) {
            const std::string key = GameUtils::format(CommonConstant::STR_TUTORIAL_TEMPLATE, level);
            engine::UserDefault* store = engine::UserDefault::getInstance();
            if (!store->getBoolForKey(key, false)) store->setBoolForKey(key, true);
        }
        NativeHelper::submitScore(0, static_cast<float>(level));
        CommonConstant::currentLevel = level + 1;
        GameUtils::saveData();
        engine::log("PlayScene::passLevel: level %d passed for the first time; level %d opens", level,
                    CommonConstant::currentLevel);
    } else {
        engine::log("PlayScene::passLevel: level %d passed", level);
    }
    _restartCounter = 0;
    SceneFlow::showPassed(level, PASSED_FADE_TIME);
}

// Automatic restart is tested before automatic next, so it wins when both are on. Either one skips
// the failed screen and leaves the restart counter as it is.
void PlayScene::gameOver(float /*dt*/) {
    if (_isOutcomeSent) return;
    _isOutcomeSent = true;
    stopPlayForOutcome(false);
    const int level = _levelInfo->getLevel();
    if (CommonConstant::isAutoRestart) {
        playEndEffect(level);
        return;
    }
    if (CommonConstant::isAutoNext) {
        playEndEffect(getNextLevel());
        return;
    }
    engine::log("PlayScene::gameOver: level %d lost", level);
    _restartCounter = 0;
    SceneFlow::showFailed(level, FAILED_FADE_TIME);
}

// ---- leaving for another level ----------------------------------------------------------------------

void PlayScene::playEndEffect(int level) {
    // Once: a second answer while the curtain already falls starts no second leave.
    if (_isLeavingForLevel) return;
    _isLeavingForLevel = true;
    // Also turns away the pause, info, next and previous buttons, which test this flag first.
    _isLeavingScene = true;
    // Play goes on under the curtain, but no outcome can start any more.
    _isEndEffectStarted = true;
    engine::log("PlayScene: leaving level %d for level %d", _levelInfo->getLevel(), level);
    if (_hudMenu) _hudMenu->setEnabled(false);
    // Without a curtain there is nothing to fade, so the change of scene is started before this
    // call returns; with one, it starts when the fade ends.
    if (!_startCurtain) {
        startGotoLevel(level);
        return;
    }
    // An earlier fade still running on the curtain would fight the new one over its opacity. The
    // curtain then starts fully transparent, so the fade in covers the level gradually.
    _startCurtain->stopAllActions();
    _startCurtain->setVisible(true);
    _startCurtain->setOpacity(0);
    _startCurtain->runAction(
        engine::Sequence::create(engine::FadeIn::create(LEAVING_FADE_TIME),
                                 engine::CallFunc::create([this, level] { startGotoLevel(level); })));
    ScreenWidgets::addLoadingLabel(this, 0.5f);
}

void PlayScene::startGotoLevel(int level) {
    engine::AudioEngine::getInstance()->stopAllEffects();
    engine::AudioEngine::getInstance()->stopBackgroundMusic();
    releasePlayGameData();
    SceneFlow::toLevel(level);
}

// The common end of three paths: a restart agreed to with no advertisement due, none being ready,
// or one having been closed.
void PlayScene::doRestartThisLevel() {
    playEndEffect(_levelInfo->getLevel());
    sendGoolgeAnalyticsButtonClicked(CommonConstant::STR_GAI_BUTTON_RESTART);
    ++_restartCounter;
    engine::log("_restartCounter = %i", _restartCounter);
    // From the named level on, the count runs 1, 2, 0, 1, 2, 0. Below that level it keeps growing
    // until a pass or a shown loss sets it to 0.
    if (_levelInfo->getLevel() >= CommonConstant::START_SHOW_INTERSTITIAL_ADS_LEVEL && _restartCounter > 0 &&
        _restartCounter % 3 == 0)
        _restartCounter = 0;
}

// ---- the buttons ----------------------------------------------------------------------------------------

void PlayScene::askQuestion(const std::string& message, void (PlayScene::*agree)(),
                            void (PlayScene::*refuse)(), const std::string& agreeTitle, bool tall) {
    // The two member pointers are wrapped as actions bound to this scene, so one dialog serves
    // every question. Both handlers have to resume the director, since the dialog does not do it
    // here.
    QDMessageBoxLayer* dialog = QDMessageBoxLayer::create(
        message, this, engine::CallFunc::create([this, agree] { (this->*agree)(); }),
        engine::CallFunc::create([this, refuse] { (this->*refuse)(); }), false, agreeTitle, "NO", tall);
    if (!dialog) {
        engine::log("PlayScene: the question \"%s\" cannot be shown", message.c_str());
        return;
    }
    dialog->setTag(TAG_DIALOG);
    dialog->setAnchorPoint(Vec2::ZERO);
    dialog->setPosition(engine::Director::getInstance()->getVisibleOrigin());
    addChild(dialog, Z_ORDER_DIALOG);
    // Pausing comes last, after the dialog is in the scene. Had creation failed, the return above
    // leaves the game running, as there would be no button to wake it again.
    engine::AudioEngine::getInstance()->pauseAllEffects();
    engine::Director::getInstance()->pause();
}

// Undoes the pause of askQuestion, and that of the advertisement callbacks. While a tutorial is
// playing the sound effects stay paused, but the director always resumes.
void PlayScene::resumeAfterQuestion() {
    if (!_isTutorialPlaying) engine::AudioEngine::getInstance()->resumeAllEffects();
    engine::Director::getInstance()->resume();
}

bool PlayScene::onKeyPressed(engine::KeyCode key) {
    // H: the level shown by its solution, as "Show me" on the pause screen shows it.
    if (key == engine::KeyCode::H) {
        if (isClosing() || _isDemonstration || !_hudMenu || !_hudMenu->isEnabled() ||
            !SceneFlow::hasDemonstration(_levelInfo->getLevel()))
            return false;
        engine::log("PlayScene: the h key shows the level by its solution");
        return SceneFlow::startDemonstration(_levelInfo->getLevel());
    }
    engine::MenuItem* button = nullptr;
    if (key == engine::KeyCode::ESCAPE || key == engine::KeyCode::P || key == engine::KeyCode::SPACE)
        button = _hudPause;
    else if (key == engine::KeyCode::R)
        button = _hudRestart;
    if (!button || !_hudMenu || !_hudMenu->isEnabled() || !_hudMenu->isVisible() || !button->isEnabled())
        return false;
    engine::log("PlayScene: the %s key presses the %s button", engine::keyName(key),
                button == _hudPause ? "pause" : "restart");
    button->activate();
    return true;
}

void PlayScene::buttonPauseClicked() {
    if (_isLeavingScene) return;
    if (CommonConstant::isSoundOn) {
        // The running effects are paused before the click is played; the other way round the click
        // itself would be silenced.
        engine::AudioEngine::getInstance()->pauseAllEffects();
        SoundService::playGameEffect("btn_click.mp3");
    }
    // A finger holding a room while another presses the button: the held room is let go, or its end
    // would never be heard.
    processTouchCancel(Vec2::ZERO);
    // Set before the push so that a second press during the fade cannot stack another overlay.
    _isLeavingScene = true;
    SceneFlow::push(PauseScene::createScene(), OVERLAY_FADE_TIME);
}

void PlayScene::buttonInfoClicked() {
    if (_isLeavingScene) return;
    if (CommonConstant::isSoundOn) {
        engine::AudioEngine::getInstance()->pauseAllEffects();
        SoundService::playGameEffect("btn_click.mp3");
    }
    sendGoolgeAnalyticsButtonClicked(CommonConstant::STR_GAI_BUTTON_INFO);
    processTouchCancel(Vec2::ZERO);
    _isLeavingScene = true;
    SceneFlow::push(InfoScene::createScene(), OVERLAY_FADE_TIME);
}

void PlayScene::buttonRestartClicked() {
    // Asked even while leaving; the answer then changes nothing (one leave per scene).
    askQuestion(CommonConstant::STR_RESTART_THIS_LEVEL, &PlayScene::buttonAgreeRestartClicked,
                &PlayScene::buttonNotAgreeClicked, "YES", false);
}

void PlayScene::buttonNextLevelClicked() {
    if (_isLeavingScene) return;
    const int level = _levelInfo->getLevel();
    if (SceneFlow::isHighestOpenLevel(level)) {
        askQuestion("Do you want to skip this level?", &PlayScene::buttonAgreeSkipThisLevel,
                    &PlayScene::buttonNotAgreeSkipThisLevel, "WATCH ADS TO SKIP", true);
        return;
    }
    // The next level that exists; past the last one, the last level, whose passed screen follows.
    const int next = getNextLevel();
    askQuestion(GameUtils::format("Do you want to next level %i ?",
                                  next == SceneFlow::PAST_THE_LAST_LEVEL ? SceneFlow::getLastLevel() : next),
                &PlayScene::buttonAgreeNextLevelClicked, &PlayScene::buttonNotAgreeClicked, "YES", false);
}

void PlayScene::buttonPreviousLevelClicked() {
    if (_isLeavingScene) return;
    const int previous = getPreviousLevel();
    if (previous == 0) return;
    askQuestion(GameUtils::format("Do you want to back level %i ?", previous),
                &PlayScene::buttonAgreePreviousLevelClicked, &PlayScene::buttonNotAgreeClicked, "YES", false);
}

void PlayScene::buttonAgreeRestartClicked() {
    // Comes before the closing test, because the question paused the director even if the scene is
    // already on its way out.
    resumeAfterQuestion();
    if (isClosing()) return;
    if (SceneFlow::getGameSettings().isShowInterstitialPlus()) {
        // Set before the platform is asked, since its callbacks ignore any answer that finds the
        // flag clear. The restart now waits for onNotReadyShowInterstitial or onCloseInterstitial.
        _isAskingInterstitial = true;
        NativeHelper::checkForInterstitialShowStatus(true);
        return;
    }
    doRestartThisLevel();
}

void PlayScene::buttonNotAgreeClicked() {
    resumeAfterQuestion();
}

void PlayScene::buttonAgreeNextLevelClicked() {
    resumeAfterQuestion();
    if (isClosing()) return;
    if (CommonConstant::isTestVersion) {
        playEndEffect(getNextLevel());
        return;
    }
    const int level = _levelInfo->getLevel();
    if (level < LevelData::getMaxLevel()) {
        playEndEffect(getNextLevel());
        sendGoolgeAnalyticsButtonClicked(CommonConstant::STR_GAI_BUTTON_NEXT_LEVEL);
    }
}

void PlayScene::buttonAgreePreviousLevelClicked() {
    resumeAfterQuestion();
    if (isClosing()) return;
    const int previous = getPreviousLevel();
    if (previous == 0) return;
    playEndEffect(previous);
    if (!CommonConstant::isTestVersion)
        sendGoolgeAnalyticsButtonClicked(CommonConstant::STR_GAI_BUTTON_PREVIOUS_LEVEL);
}

void PlayScene::buttonAgreeSkipThisLevel() {
    resumeAfterQuestion();
    if (isClosing()) return;
    // Opens the door for the four video callbacks below, which do nothing but log while it is
    // false. The skip itself happens in onCloseRewardWatchVideo.
    _isAskingReward = true;
    NativeHelper::showRewardedVideo();
}

void PlayScene::buttonNotAgreeSkipThisLevel() {
    buttonNotAgreeClicked();
}

// ---- the platform's answers -----------------------------------------------------------------------------

void PlayScene::onReadyShowInterstitial() {
    if (!_isAskingInterstitial) {
        engine::log("PlayScene: an advertisement is ready, but none was asked for");
        return;
    }
    // The level stands still behind the advertisement. _isAskingInterstitial stays set, because
    // onCloseInterstitial needs it to recognise its own advertisement.
    engine::AudioEngine::getInstance()->pauseAllEffects();
    engine::Director::getInstance()->pause();
    NativeHelper::showInterstitialAds();
}

void PlayScene::onNotReadyShowInterstitial() {
    if (!_isAskingInterstitial) {
        engine::log("PlayScene: no advertisement is ready, but none was asked for");
        return;
    }
    _isAskingInterstitial = false;
    doRestartThisLevel();
}

void PlayScene::onCloseInterstitial() {
    // The flag alone is not enough: this scene must also still be the current game layer, or a
    // late close would restart a level no longer in play.
    if (!_isAskingInterstitial || GlobalConstant::curGameLayer != this) {
        engine::log("PlayScene: an advertisement closed that this level did not show");
        return;
    }
    _isAskingInterstitial = false;
    // The director has to run again before the restart, as the curtain's fade is an action and
    // would not advance while paused.
    resumeAfterQuestion();
    doRestartThisLevel();
}

void PlayScene::onStartPlayingRewardedVideo() {
    if (!_isAskingReward) {
        engine::log("PlayScene: a video started that this level did not ask for");
        return;
    }
    engine::AudioEngine::getInstance()->pauseAllEffects();
    engine::Director::getInstance()->pause();
}

void PlayScene::onReceivedRewardWatchVideo(const std::string& text) {
    if (!_isAskingReward) {
        engine::log("PlayScene: a reward came that this level did not ask for");
        return;
    }
    // A reward counts when it is above 0 as a signed 32-bit number.
    const uint32_t amount = GameUtils::convertStringToUInt(text);
    // "10" counts as 10 and "0" as nothing. An amount of 4294967295 becomes -1 in the cast and is
    // refused too.
    if (static_cast<int32_t>(amount) > 0) {
        SoundService::playSoundEffect(SOUND_EFFECT::SFX_BONUS);
        // Only noted here. The video may still be on the screen, so the level is left when it
        // closes.
        _rewardAmount = static_cast<int>(amount);
    }
}

void PlayScene::onCloseRewardWatchVideo() {
    if (!_isAskingReward) {
        engine::log("PlayScene: a video closed that this level did not ask for");
        return;
    }
    // Cleared first, so a repeated close, or a reward arriving after it, is turned away.
    _isAskingReward = false;
    resumeAfterQuestion();
    // The skip counts as a pass, without the closing fade.
    if (_rewardAmount >= 1 && !isClosing()) passLevel(0.0f);
}

void PlayScene::onFailToShowWatchVideo() {
    if (!_isAskingReward) {
        engine::log("PlayScene: a video failed that this level did not ask for");
        return;
    }
    // The request is over without a reward, so the player goes on with the same level and may ask
    // again.
    _isAskingReward = false;
    showToasMessage("Reward video is not ready!\nPlease try again later!");
    resumeAfterQuestion();
}

// ---- analytics and the level list -----------------------------------------------------------------------

void PlayScene::sendGoogleAnalyticsLevelInfo() {
    NativeHelper::trackUserClickedButton(
        GameUtils::format("%s_%i", CommonConstant::STR_GAI_PLAYING_LEVEL_ID, _levelInfo->getLevel()), 1);
}

// Joins the name and the level into one label: a name "x" on level 12 is reported as "x_12".
void PlayScene::sendGoolgeAnalyticsButtonClicked(const std::string& name) {
    NativeHelper::trackUserClickedButton(GameUtils::format("%s_%i", name.c_str(), _levelInfo->getLevel()), 1);
}

int PlayScene::getNextLevel() const {
    return SceneFlow::getNextLevel(_levelInfo->getLevel());
}

int PlayScene::getPreviousLevel() const {
    return SceneFlow::getPreviousLevel(_levelInfo->getLevel());
}
