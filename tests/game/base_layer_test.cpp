// The scene base layer: game events reach every live base layer once and in order after its scene's
// entry, covered layers included and destroyed ones never; the remote configuration is asked for at
// most every 12 hours; the banner ratio, settings, promoted apps, push messages, device descriptions
// and push tokens from the platform, with bad texts leaving the previous state; the message boxes
// and the toast it shows.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BaseLayerTestSupport.h"
#include "engine/action/ActionInstant.h"
#include "engine/base/Log.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Transition.h"
#include "screens/MessageBoxLayer.h"
#include "screens/PushMessageLayer.h"
#include "services/AppInfo.h"
#include "services/DeviceInfo.h"
#include "services/GameSettings.h"

namespace {

using baselayertest::BaseLayerTest;
using baselayertest::Lines;
using baselayertest::RecordingLayer;

void send(GAME_EVENT_ID id, const char* text = nullptr) {
    CommonFunction::SendBroadCastGameEvent(id, text);
}

template <class T>
std::vector<T*> childrenOfType(engine::Node* parent) {
    std::vector<T*> found;
    for (engine::Node* child : parent->getChildren())
        if (auto* typed = dynamic_cast<T*>(child)) found.push_back(typed);
    return found;
}

// ---- events around scene changes ----------------------------------------------------------------

TEST_F(BaseLayerTest, EventsSentBeforeTheFirstSceneArriveOnceInOrderAfterItsEntry) {
    send(GAME_EVENT_ID::RECEIVED_GAME_DATA, "first");
    send(GAME_EVENT_ID::RECEIVED_REWARD_WATCH_VIDEO, "25");
    send(GAME_EVENT_ID::RECEIVED_GAME_DATA, "third");
    EXPECT_TRUE(log.empty());

    RecordingLayer* menu = nullptr;
    engine::Scene* scene = sceneWith("menu", &menu);
    // Created but not yet entered: the queue is still on, nothing is delivered early.
    EXPECT_TRUE(log.empty());
    engine::Director::getInstance()->runWithScene(scene);
    runFrames(3);

    EXPECT_EQ((Lines{"menu:data:first", "menu:reward:25", "menu:data:third"}), log);
    EXPECT_EQ(menu, GlobalConstant::curGameLayer);
    EXPECT_FALSE(CommonFunction::isPending());
    EXPECT_EQ(0u, CommonFunction::getPendingEventCount());

    // From now on an event is handled before the send returns.
    send(GAME_EVENT_ID::RECEIVED_GAME_DATA, "live");
    EXPECT_EQ("menu:data:live", log.back());
    EXPECT_EQ(4u, log.size());
}

TEST_F(BaseLayerTest, EventsDuringAFadeWaitForTheNewScenesEntryAndTheOldLayerGoesWithItsListener) {
    auto* director = engine::Director::getInstance();
    auto* dispatcher = director->getEventDispatcher();
    director->runWithScene(sceneWith("menu"));
    runFrames(2);
    const size_t listenersWithMenu = dispatcher->getListenerCount();
    ASSERT_EQ(1, RecordingLayer::alive);

    director->replaceScene(engine::TransitionFade::create(0.5f, sceneWith("play")));
    runFrames(2);  // the fade runs: the menu's exit has started, the queue is on
    ASSERT_TRUE(director->isInTransition());
    send(GAME_EVENT_ID::RECEIVED_GAME_DATA, "a");
    send(GAME_EVENT_ID::RECEIVED_GAME_DATA, "b");
    send(GAME_EVENT_ID::RECEIVED_GAME_DATA, "c");
    EXPECT_TRUE(log.empty());
    runFrames(60);
    ASSERT_FALSE(director->isInTransition());

    // The queued events are delivered once each, in order, right after the play scene's entry, to
    // every base layer alive at that moment: the leaving menu layer too, which goes just after.
    EXPECT_EQ(
        (Lines{"menu:data:a", "play:data:a", "menu:data:b", "play:data:b", "menu:data:c", "play:data:c"}),
        log);
    // Destroyed, it took its listener with it: later events reach the play layer alone.
    EXPECT_EQ(1, RecordingLayer::alive);
    EXPECT_EQ(listenersWithMenu, dispatcher->getListenerCount());
    log.clear();
    send(GAME_EVENT_ID::RECEIVED_GAME_DATA, "d");
    EXPECT_EQ((Lines{"play:data:d"}), log);
}

TEST_F(BaseLayerTest, ACoveredLayerHearsEventsButOnlyTheLayerOnScreenTakesTheScreenOnlyOnes) {
    auto* director = engine::Director::getInstance();
    RecordingLayer* play = nullptr;
    RecordingLayer* passed = nullptr;
    director->runWithScene(sceneWith("play", &play));
    runFrames(1);

    // A plain overlay (the pause screen) keeps the queue on: events wait until the play scene is back.
    director->pushScene(engine::Scene::create());
    runFrames(1);
    EXPECT_EQ(nullptr, GlobalConstant::curGameLayer);
    send(GAME_EVENT_ID::RECEIVED_GAME_DATA, "while paused");
    EXPECT_TRUE(log.empty());
    director->popScene();
    runFrames(1);
    EXPECT_EQ((Lines{"play:data:while paused"}), log);
    EXPECT_EQ(play, GlobalConstant::curGameLayer);

    // A base-layer scene pushed over it switches the queue off: both layers hear every event, but a
    // closed interstitial and a push token are for the one on screen only.
    log.clear();
    director->pushScene(sceneWith("passed", &passed));
    runFrames(1);
    ASSERT_EQ(passed, GlobalConstant::curGameLayer);
    send(GAME_EVENT_ID::RECEIVED_GAME_DATA, "x");
    send(GAME_EVENT_ID::CLOSE_INTERSTITIAL);
    send(GAME_EVENT_ID::RECEIVED_REMOTE_TOKEN, "tok");
    send(GAME_EVENT_ID::RECEIVED_REMOTE_TOKEN);  // no text: dropped
    EXPECT_EQ((Lines{"play:data:x", "passed:data:x", "passed:closeInterstitial:", "passed:token:tok"}), log);
}

TEST_F(BaseLayerTest, ALayerThatIsGoneHearsNothing) {
    auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    const size_t before = dispatcher->getListenerCount();
    CommonFunction::SetEventReceiveState(false);
    {
        RecordingLayer* layer = RecordingLayer::create("short", &log);
        ASSERT_NE(nullptr, layer);
        EXPECT_EQ(before + 1, dispatcher->getListenerCount());
        // Not entered, still heard: the listener is not tied to the scene graph.
        send(GAME_EVENT_ID::RECEIVED_GAME_DATA, "heard");
        runFrames(1);  // the autorelease pool drains: nothing holds the layer any more
    }
    ASSERT_EQ(0, RecordingLayer::alive);
    EXPECT_EQ(before, dispatcher->getListenerCount());
    send(GAME_EVENT_ID::RECEIVED_GAME_DATA, "too late");
    EXPECT_EQ((Lines{"short:data:heard"}), log);
}

// ---- remote configuration -----------------------------------------------------------------------

TEST_F(BaseLayerTest, TheRemoteConfigurationIsAskedForAgainOnlyAfterTwelveHours) {
    auto* director = engine::Director::getInstance();
    director->runWithScene(sceneWith("menu"));
    runFrames(1);
    // Never received: the first entry asks, and so does every later one.
    EXPECT_EQ(1, backend.count("requestRemoteConfig"));
    director->replaceScene(sceneWith("play"));
    runFrames(2);
    EXPECT_EQ(2, backend.count("requestRemoteConfig"));

    // The answer arrives: from then on the next request waits 12 hours.
    send(GAME_EVENT_ID::RECEIVED_PROMOTION_APPS, "{\"listApps\": []}");
    const int64_t received = GlobalConstant::lastSuccessGetRemoteConfig;
    EXPECT_LE(GameBaseLayer::currentTime() - received, 1);

    struct Case {
        const char* what;
        int64_t secondsAgo;
        bool asks;
    };
    const Case cases[] = {
        {"just received", 0, false},
        {"a little under 12 hours ago", 43200 - 10, false},
        {"12 hours ago", 43200, true},
        {"a day ago", 86400, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GlobalConstant::lastSuccessGetRemoteConfig = GameBaseLayer::currentTime() - c.secondsAgo;
        const int before = backend.count("requestRemoteConfig");
        director->replaceScene(sceneWith("next"));
        runFrames(2);
        EXPECT_EQ(before + (c.asks ? 1 : 0), backend.count("requestRemoteConfig"));
    }
}

// ---- texts from the platform --------------------------------------------------------------------

TEST_F(BaseLayerTest, TheBannerRatioSetsTheBannerHeightAndBadTextsKeepIt) {
    engine::Director::getInstance()->runWithScene(sceneWith("play"));
    runFrames(1);
    GameBaseLayer::setDeviceInfo(new DeviceInfo());

    send(GAME_EVENT_ID::RECEIVED_BANNER_RATIO, "125");
    EXPECT_FLOAT_EQ(0.125f, GameBaseLayer::deviceInfo->getBannerRatio());
    EXPECT_FLOAT_EQ(768.0f * 0.125f, GlobalConstant::bannerHeight);

    for (const char* bad : {"abc", "0", "", "-80", "12.5"}) {
        SCOPED_TRACE(bad);
        engine::LogCapture capture;
        send(GAME_EVENT_ID::RECEIVED_BANNER_RATIO, bad);
        EXPECT_FLOAT_EQ(96.0f, GlobalConstant::bannerHeight);
        EXPECT_FLOAT_EQ(0.125f, GameBaseLayer::deviceInfo->getBannerRatio());
        EXPECT_TRUE(capture.contains("banner ratio")) << capture.text();
    }
    send(GAME_EVENT_ID::RECEIVED_BANNER_RATIO);  // no text at all
    EXPECT_FLOAT_EQ(96.0f, GlobalConstant::bannerHeight);
}

TEST_F(BaseLayerTest, GameSettingsFromTheRemoteConfigurationAndBadTextsKeepThePreviousOnes) {
    engine::Director::getInstance()->runWithScene(sceneWith("menu"));
    runFrames(1);
    send(GAME_EVENT_ID::RECEIVED_GAME_SETTINGS,
         "{\"interstitialAdCounter\": 5, \"interstitialAdPlus\": true}");
    ASSERT_NE(nullptr, GameBaseLayer::gameSettings);
    const GameSettings* installed = GameBaseLayer::gameSettings.get();
    EXPECT_EQ(5, installed->getInterstitialAdCounter());
    EXPECT_TRUE(installed->isShowInterstitialPlus());

    for (const char* bad : {"not json", "", "[1, 2]", "7", "{\"interstitialAdCounter\": "}) {
        SCOPED_TRACE(bad);
        send(GAME_EVENT_ID::RECEIVED_GAME_SETTINGS, bad);
        EXPECT_EQ(installed, GameBaseLayer::gameSettings.get());
        EXPECT_EQ(5, GameBaseLayer::gameSettings->getInterstitialAdCounter());
    }
    // Keys that are missing take the defaults of a new record.
    send(GAME_EVENT_ID::RECEIVED_GAME_SETTINGS, "{\"maxProAppOnPage\": 4}");
    EXPECT_EQ(2, GameBaseLayer::gameSettings->getInterstitialAdCounter());
    EXPECT_EQ(4, GameBaseLayer::gameSettings->getMaxProAppsOnPage());
}

TEST_F(BaseLayerTest, PromotedAppsAreFilteredByLanguageAndBadTextsKeepTheList) {
    engine::Director::getInstance()->runWithScene(sceneWith("menu"));
    runFrames(1);
    const char* list =
        "{\"baseUrl\": \"https://cdn.example/\", \"listApps\": ["
        " {\"appName\": \"One\", \"imageLink\": \"one.png\", \"language\": \"en\"},"
        " {\"appName\": \"Hai\", \"imageLink\": \"hai.png\", \"language\": \"VI\"},"
        " {\"appName\": \"Three\", \"imageLink\": \"three.png\"}]}";
    auto names = [] {
        Lines out;
        for (const auto& app : GameBaseLayer::listAppInfos)
            out.push_back(app->getAppName());
        return out;
    };

    // Without a device description every Vietnamese-language app is dropped.
    send(GAME_EVENT_ID::RECEIVED_PROMOTION_APPS, list);
    EXPECT_EQ((Lines{"One", "Three"}), names());
    EXPECT_EQ("https://cdn.example/one.png", GameBaseLayer::listAppInfos.front()->getImageLink());

    for (const char* bad :
         {"garbage", "{\"baseUrl\": \"x\"}", "{\"listApps\": null}", "{\"listApps\": {}}"}) {
        SCOPED_TRACE(bad);
        GlobalConstant::lastSuccessGetRemoteConfig = 0;
        send(GAME_EVENT_ID::RECEIVED_PROMOTION_APPS, bad);
        EXPECT_EQ((Lines{"One", "Three"}), names());
        // An unreadable answer still counts as an answer: it is not asked for again at once.
        EXPECT_GT(GlobalConstant::lastSuccessGetRemoteConfig, 0);
    }

    // A reader in Vietnam gets them all.
    CommonFunction::updateDeviceInfo("{\"UID\": \"d1\", \"country\": \"vn\"}");
    send(GAME_EVENT_ID::RECEIVED_PROMOTION_APPS, list);
    EXPECT_EQ((Lines{"One", "Hai", "Three"}), names());
}

TEST_F(BaseLayerTest, APushMessageShowsItsStripWhateverItsBodyAndBadTextsShowNothing) {
    RecordingLayer* play = nullptr;
    engine::Director::getInstance()->runWithScene(sceneWith("play", &play));
    runFrames(1);
    for (const char* bad : {"oops", "[\"body\"]", "7"}) {
        SCOPED_TRACE(bad);
        const size_t effects = startedEffects().size();
        send(GAME_EVENT_ID::RECEIVED_PUSH_NOTIFICATION, bad);
        EXPECT_TRUE(childrenOfType<PushMessageLayer>(play).empty());
        EXPECT_EQ(effects, startedEffects().size());
    }
    // Any object is a message: its strip comes down with its sound, with an empty line for no body.
    const struct {
        const char* text;
        const char* shown;
    } messages[] = {
        {"{\"messageId\": \"7\", \"title\": \"T\", \"body\": \"Level 40 is out\"}", "Level 40 is out"},
        {"{\"title\": \"no body\"}", ""},
        {"{\"body\": \"\"}", ""},
        {"{}", ""},
    };
    for (const auto& m : messages) {
        SCOPED_TRACE(m.text);
        for (PushMessageLayer* old : childrenOfType<PushMessageLayer>(play))
            old->removeFromParent();
        const size_t effects = startedEffects().size();
        send(GAME_EVENT_ID::RECEIVED_PUSH_NOTIFICATION, m.text);
        const auto strips = childrenOfType<PushMessageLayer>(play);
        ASSERT_EQ(1u, strips.size());
        EXPECT_EQ(GameBaseLayer::Z_ORDER_MESSAGE_BOX, strips[0]->getLocalZOrder());
        EXPECT_EQ(m.shown, strips[0]->getBodyLabel()->getString());
        const Lines started = startedEffects();
        EXPECT_EQ((Lines{"sfx_push2.ogg"}), Lines(started.begin() + long(effects), started.end()));
    }
}

TEST_F(BaseLayerTest, DeviceDescriptionsReachTheBaseLayerAndBadOnesKeepThePrevious) {
    // Sent before any base layer exists: kept by the bridge and taken when the first layer is made.
    CommonFunction::updateDeviceInfo("{\"UID\": \"first\", \"bannerRatio\": 0.1, \"language\": \"vi\"}");
    EXPECT_EQ(nullptr, GameBaseLayer::deviceInfo);
    RecordingLayer* menu = nullptr;
    engine::Director::getInstance()->runWithScene(sceneWith("menu", &menu));
    runFrames(1);
    ASSERT_NE(nullptr, GameBaseLayer::deviceInfo);
    EXPECT_EQ("first", GameBaseLayer::deviceInfo->getDeviceId());
    EXPECT_FLOAT_EQ(76.8f, GlobalConstant::bannerHeight);

    // The token goes into the description, and a later base layer does not replace the description
    // (and lose the token) by taking the same text again.
    send(GAME_EVENT_ID::RECEIVED_REMOTE_TOKEN, "push-token");
    EXPECT_EQ("push-token", GameBaseLayer::deviceInfo->getRemotePushToken());
    const DeviceInfo* taken = GameBaseLayer::deviceInfo.get();
    engine::Director::getInstance()->replaceScene(sceneWith("play"));
    runFrames(2);
    EXPECT_EQ(taken, GameBaseLayer::deviceInfo.get());
    EXPECT_EQ("push-token", GameBaseLayer::deviceInfo->getRemotePushToken());

    for (const char* bad : {"not json", "[]", "{\"UID\": "}) {
        SCOPED_TRACE(bad);
        CommonFunction::updateDeviceInfo(bad);
        EXPECT_EQ(taken, GameBaseLayer::deviceInfo.get());
    }
    CommonFunction::updateDeviceInfo("{\"UID\": \"second\"}");
    EXPECT_EQ("second", GameBaseLayer::deviceInfo->getDeviceId());
    EXPECT_FLOAT_EQ(76.8f, GlobalConstant::bannerHeight);  // no ratio in it: the banner stays
}

TEST_F(BaseLayerTest, RewardedVideoAndSignInFlags) {
    engine::Director::getInstance()->runWithScene(sceneWith("play"));
    runFrames(1);
    send(GAME_EVENT_ID::READY_SHOW_REWARDED_VIDEO);
    EXPECT_TRUE(GlobalConstant::isRewardedVideoReady);
    send(GAME_EVENT_ID::NOT_READY_SHOW_REWARDED_VIDEO);
    EXPECT_FALSE(GlobalConstant::isRewardedVideoReady);
    send(GAME_EVENT_ID::SUCCESS_AUTHENTICATE_PLAYER);
    EXPECT_TRUE(GlobalConstant::isAuthenticatePlayer);
    // An unknown id is heard and ignored.
    send(static_cast<GAME_EVENT_ID>(99), "whatever");
    EXPECT_TRUE(log.empty());
}

// ---- the toolbox --------------------------------------------------------------------------------

TEST_F(BaseLayerTest, OnlyTheLastOfTwoMessageBoxesStaysAndItsButtonRunsItsActionOnTheLayer) {
    RecordingLayer* menu = nullptr;
    engine::Director::getInstance()->runWithScene(sceneWith("menu", &menu));
    runFrames(1);
    int firstRuns = 0;
    std::vector<engine::Node*> secondRanOn;
    menu->showPopUpMessage("First", "one", menu, engine::CallFunc::create([&] { ++firstRuns; }), "", nullptr,
                           "");
    menu->showPopUpMessage("Second", "two", menu, engine::CallFuncN::create([&](engine::Node* node) {
                               secondRanOn.push_back(node);
                           }),
                           "Yes", nullptr, "");
    const auto boxes = childrenOfType<MessageBoxLayer>(menu);
    ASSERT_EQ(1u, boxes.size());
    MessageBoxLayer* box = boxes[0];
    EXPECT_EQ(box, menu->getChildByTag(GameBaseLayer::TAG_MESSAGE_BOX));
    EXPECT_EQ(GameBaseLayer::Z_ORDER_MESSAGE_BOX, box->getLocalZOrder());
    EXPECT_EQ("Second", box->getTitleLabel()->getString());

    runFrames(40);  // the entrance has ended
    const engine::Vec2 ok = box->getOkButton()->convertToWorldSpace(engine::Vec2(5, 5));
    tap(ok);
    EXPECT_EQ(nullptr, menu->getChildByTag(GameBaseLayer::TAG_MESSAGE_BOX));
    EXPECT_TRUE(secondRanOn.empty());  // on the layer's next action tick
    runFrames(2);
    EXPECT_EQ((std::vector<engine::Node*>{menu}), secondRanOn);
    EXPECT_EQ(0, firstRuns);
}

TEST_F(BaseLayerTest, TheForceUpdateMessageOpensTheStoredLinkAndTheSystemErrorOnlyCloses) {
    RecordingLayer* play = nullptr;
    engine::Director::getInstance()->runWithScene(sceneWith("play", &play));
    runFrames(1);
    play->showForceUpdateMessage("", "https://store.example/quorridor");
    auto* box = static_cast<MessageBoxLayer*>(play->getChildByTag(GameBaseLayer::TAG_MESSAGE_BOX));
    ASSERT_NE(nullptr, box);
    EXPECT_EQ("Update New Version", box->getTitleLabel()->getString());
    EXPECT_EQ("You need update latest version to continue.", box->getTextLabel()->getString());
    EXPECT_EQ(nullptr, box->getCancelButton());
    runFrames(40);
    tap(box->getOkButton()->convertToWorldSpace(engine::Vec2(5, 5)));
    runFrames(2);
    EXPECT_EQ(1, backend.count("openURL https://store.example/quorridor"));

    play->showSystemErrorAndBackToMenu("Unknown Error");
    box = static_cast<MessageBoxLayer*>(play->getChildByTag(GameBaseLayer::TAG_MESSAGE_BOX));
    ASSERT_NE(nullptr, box);
    EXPECT_EQ("Information", box->getTitleLabel()->getString());
    runFrames(40);
    tap(box->getOkButton()->convertToWorldSpace(engine::Vec2(5, 5)));
    runFrames(2);
    EXPECT_EQ(nullptr, play->getChildByTag(GameBaseLayer::TAG_MESSAGE_BOX));
    EXPECT_EQ(1u, backend.calls.size() - static_cast<size_t>(backend.count("requestRemoteConfig")));
}

TEST_F(BaseLayerTest, AToastSitsAtTheCentreAndGoesAfterTwoSecondsAndThePlatformCanShowOne) {
    RecordingLayer* menu = nullptr;
    engine::Director::getInstance()->runWithScene(sceneWith("menu", &menu));
    runFrames(1);
    engine::Label* toast = menu->showToasMessage("Saved");
    ASSERT_NE(nullptr, toast);
    EXPECT_EQ(engine::Vec2(512, 384), toast->getPosition());
    EXPECT_EQ(GameBaseLayer::Z_ORDER_TOAST, toast->getLocalZOrder());
    runFrames(110);
    EXPECT_EQ(menu, toast->getParent());
    runFrames(15);
    EXPECT_EQ(0u, childrenOfType<engine::Label>(menu).size());

    // A message from the platform side appears on the layer on screen.
    CommonFunction::showToast("Link copied");
    const auto labels = childrenOfType<engine::Label>(menu);
    ASSERT_EQ(1u, labels.size());
    EXPECT_EQ("Link copied", labels[0]->getString());
}

}  // namespace
