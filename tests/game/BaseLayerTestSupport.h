#pragma once
// Shared set-up of the tests of the scene base layer and the dialogs: a clean Director at the tablet's
// 1024 x 768, the game's resources found as start-up finds them on a tablet (with the shared atlas
// loaded), a silent audio backend that records the effects started, a platform backend that records
// the calls, and the frame's global state put back as at launch before and after every test.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../engine/EngineTestSupport.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/base/FileUtils.h"
#include "engine/event/EventDispatcher.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "frame/CommonConstant.h"
#include "frame/CommonFunction.h"
#include "frame/GameBaseLayer.h"
#include "frame/GlobalConstant.h"
#include "frame/NativeBackend.h"
#include "frame/NativeHelper.h"

namespace baselayertest {

using Lines = std::vector<std::string>;

// The platform as the base layer sees it: every call, one line each.
class RecordingBackend : public NativeBackend {
public:
    Lines calls;
    int count(const std::string& call) const {
        int n = 0;
        for (const std::string& line : calls)
            n += line == call ? 1 : 0;
        return n;
    }
    void openURL(const std::string& url) override { calls.push_back("openURL " + url); }
    void showRateApp(const std::string&) override { calls.push_back("showRateApp"); }
    void shareAppLinkOnFaceBook() override { calls.push_back("shareAppLinkOnFaceBook"); }
    void requestGetGameData(const std::string& key) override { calls.push_back("requestGetGameData " + key); }
    void saveEncryptGameData(const std::string& key, const std::string&) override {
        calls.push_back("saveEncryptGameData " + key);
    }
    void keepUnreadableGameData(const std::string& key) override { calls.push_back("keep " + key); }
    void saveRemoteToken() override { calls.push_back("saveRemoteToken"); }
    void requestRemoteConfig() override { calls.push_back("requestRemoteConfig"); }
    void showInterstitialAds() override { calls.push_back("showInterstitialAds"); }
    void checkForInterstitialShowStatus(bool) override { calls.push_back("checkForInterstitialShowStatus"); }
    void showRewardedVideo() override { calls.push_back("showRewardedVideo"); }
    void submitScore(int, float) override { calls.push_back("submitScore"); }
    void showLeaderBoard(int) override { calls.push_back("showLeaderBoard"); }
    void loadImageFromUrl(const std::string& url) override { calls.push_back("loadImageFromUrl " + url); }
    void sendGoogleAnalyticsEvent(const std::string& category, const std::string&, const std::string&,
                                  int64_t) override {
        calls.push_back("analytics " + category);
    }
};

// A scene layer like the menu or the play scene: it records, under its name, the handlers that the
// derived scenes override ("name:handler:text"), and counts how many of its kind are alive.
class RecordingLayer : public GameBaseLayer {
public:
    static RecordingLayer* create(const std::string& name, Lines* log) {
        auto* layer = new RecordingLayer(name, log);
        if (layer->init()) {
            layer->autorelease();
            return layer;
        }
        delete layer;
        return nullptr;
    }
    ~RecordingLayer() override { --alive; }

    void onReceivedGameData(const std::string& text) override { record("data", text); }
    void onCloseInterstitial() override { record("closeInterstitial", ""); }
    void onReceivedRewardWatchVideo(const std::string& text) override { record("reward", text); }
    // Recorded instead of asking the server.
    void onReceivedRemoteToken(const std::string& token) override { record("token", token); }

    static int alive;

private:
    RecordingLayer(const std::string& name, Lines* log) : _name(name), _log(log) { ++alive; }
    void record(const char* handler, const std::string& text) {
        _log->push_back(_name + ":" + handler + ":" + text);
    }

    std::string _name;
    Lines* _log;
};
inline int RecordingLayer::alive = 0;

class BaseLayerTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        auto* files = engine::FileUtils::getInstance();
        files->setResourceRoot(QUORRIDOR_RESOURCES_DIR);
        files->setSearchPaths(
            {"sound", "fonts", "iPad", "iPad/Characters", "iPad/Menu", "iPad/Play", "iPad/BitmapFonts"});
        ASSERT_TRUE(engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("Assets.plist"));
        auto audio = std::make_unique<engine::SilentAudioBackend>();
        silent = audio.get();
        engine::AudioEngine::getInstance()->setBackend(std::move(audio));
        NativeHelper::setBackend(&backend);
        _deviceType = CommonConstant::targetDeviceType;
        CommonConstant::targetDeviceType = 3;  // the tablet
        resetFrameState();
    }
    void TearDown() override {
        engine::Director::getInstance()->reset();
        resetFrameState();
        CommonConstant::targetDeviceType = _deviceType;
        NativeHelper::setBackend(nullptr);
        engine::AudioEngine::getInstance()->setBackend(nullptr);
        EngineTest::TearDown();
    }

    static void resetFrameState() {
        CommonFunction::reset();
        GameBaseLayer::resetSharedState();
        GlobalConstant::curGameLayer = nullptr;
        GlobalConstant::bannerHeight = 0.0f;
        GlobalConstant::lastSuccessGetRemoteConfig = 0;
        GlobalConstant::isRewardedVideoReady = false;
        GlobalConstant::isAuthenticatePlayer = false;
        GlobalConstant::isSoundOn = true;
        CommonConstant::isSoundOn = true;
    }

    // A new scene holding one recording layer.
    engine::Scene* sceneWith(const std::string& name, RecordingLayer** layer = nullptr) {
        engine::Scene* scene = engine::Scene::create();
        RecordingLayer* created = RecordingLayer::create(name, &log);
        scene->addChild(created);
        if (layer) *layer = created;
        return scene;
    }

    // The names of the effects started so far, as files ("sfx_popup_open.ogg").
    Lines startedEffects() const {
        Lines names;
        for (const auto& effect : silent->getStartedEffects())
            names.push_back(effect.path.substr(effect.path.find_last_of('/') + 1));
        return names;
    }

    // One tap (down and up at the same point, in design points).
    static void touchDown(const engine::Vec2& point, int id = 1) {
        engine::Director::getInstance()->getEventDispatcher()->handleTouchesBegin({id}, {point});
    }
    static void touchMove(const engine::Vec2& point, int id = 1) {
        engine::Director::getInstance()->getEventDispatcher()->handleTouchesMove({id}, {point});
    }
    static void touchUp(const engine::Vec2& point, int id = 1) {
        engine::Director::getInstance()->getEventDispatcher()->handleTouchesEnd({id}, {point});
    }
    static void tap(const engine::Vec2& point) {
        touchDown(point);
        touchUp(point);
    }

    Lines log;
    RecordingBackend backend;
    engine::SilentAudioBackend* silent = nullptr;

private:
    int _deviceType = 0;
};

}  // namespace baselayertest
