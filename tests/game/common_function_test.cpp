// The game's side of the bridge: the event queue around scene changes, immediate dispatch, texts
// that outlive their source, downloaded pictures, device descriptions, and NativeHelper handing every
// call to the installed backend.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/EngineTestSupport.h"
#include "engine/base/Log.h"
#include "engine/event/EventDispatcher.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transition.h"
#include "frame/CommonConstant.h"
#include "frame/CommonFunction.h"
#include "frame/GameEventData.h"
#include "frame/NativeBackend.h"
#include "frame/NativeHelper.h"

namespace {

// Switches the queue where the base layer does: off when its entry has finished, on when its exit starts.
class QueueSwitchingScene : public engine::Scene {
public:
    // Supplies the static create() through which the tests below make their scenes.
    ENGINE_CREATE_FUNC(QueueSwitchingScene)
    void onEnterTransitionDidFinish() override {
        Scene::onEnterTransitionDidFinish();
        // Switching off also delivers what has been held, so it comes after the scene's own entry
        // handling and the listeners meet a screen that has finished entering.
        CommonFunction::SetEventReceiveState(false);
    }
    void onExitTransitionDidStart() override {
        Scene::onExitTransitionDidStart();
        // From here until the next scene has finished entering, events are held. A scene that
        // skipped this step would let events reach listeners in the middle of the change.
        CommonFunction::SetEventReceiveState(true);
    }
};

// Fixture whose listeners write into one shared list. The queue's state is static and outlives a
// test, so it is reset on both sides of each one.
class CommonFunctionTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Leaves the queue switched on, which the first test asserts through isPending(). Tests
        // that want immediate dispatch have to switch it off themselves.
        CommonFunction::reset();
    }
    void TearDown() override {
        CommonFunction::reset();
        EngineTest::TearDown();
    }

    // A listener like a live base layer's: fixed priority, hears every game event.
    void listen(int index, std::function<void(const GameEventData&)> also = nullptr) {
        // Builds one line per delivery as "index:id:text", so listener 0 hearing id 1 with text
        // "x" gives "0:1:x". The text is copied into the string during the callback, because the
        // event data is only borrowed from the dispatcher. A null text is written as "<null>" to
        // keep it apart from an empty one. The optional handler runs after the line is stored, so
        // whatever it sends in turn is recorded later.
        engine::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
            CommonConstant::GLOBAL_GAME_EVENT, [this, index, also](engine::EventCustom* event) {
                const auto* data = static_cast<const GameEventData*>(event->getUserData());
                heard.push_back(std::to_string(index) + ":" + std::to_string(static_cast<int>(data->id)) +
                                ":" + (data->text ? data->text : "<null>"));
                if (also) also(*data);
            });
    }

    // Shared by every listener of a test, so its order shows both the order of events and how the
    // listeners interleave.
    std::vector<std::string> heard;
};

using Lines = std::vector<std::string>;

TEST_F(CommonFunctionTest, EarlyEventsWaitForTheFirstScreenAndArriveOnceInOrder) {
    listen(0);
    listen(1);
    ASSERT_TRUE(CommonFunction::isPending());
    // One buffer is reused on purpose: filling it again right after the send changes the bytes
    // that the sender's pointer refers to, so a queue that kept the pointer would deliver
    // "overwritten".
    char buffer[32];
    std::strcpy(buffer, "{\"level\":7}");
    CommonFunction::SendBroadCastGameEvent(GAME_EVENT_ID::RECEIVED_GAME_DATA, buffer);
    std::strcpy(buffer, "overwritten");  // the sender's string is gone; the queued copy must not be
    CommonFunction::SendBroadCastGameEvent(GAME_EVENT_ID::RECEIVED_REMOTE_TOKEN);
    CommonFunction::SendBroadCastGameEvent(static_cast<GAME_EVENT_ID>(777), "unknown ids travel too");
    // Frames alone must not empty the queue. No scene has run yet, so all three events are still
    // counted afterwards.
    runFrames(3);
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(3u, CommonFunction::getPendingEventCount());

    // There is no transition here, so the scene finishes entering and switches the queue off
    // inside this call. That is why the result is checked without running another frame.
    engine::Director::getInstance()->runWithScene(QueueSwitchingScene::create());
    // Both listeners hear one event before either hears the next, in the order they were added.
    // The event sent without a text arrives with a null pointer, and id 777, which has no
    // enumerator here, passes through unchanged.
    EXPECT_EQ((Lines{"0:1:{\"level\":7}", "1:1:{\"level\":7}", "0:23:<null>", "1:23:<null>",
                     "0:777:unknown ids travel too", "1:777:unknown ids travel too"}),
              heard);
    heard.clear();
    // Another on and off cycle is what would deliver leftovers again, so it proves that delivered
    // events have left the queue.
    CommonFunction::SetEventReceiveState(true);
    CommonFunction::SetEventReceiveState(false);
    runFrames(3);
    EXPECT_TRUE(heard.empty()) << "delivered twice";
    EXPECT_EQ(0u, CommonFunction::getPendingEventCount());
}

TEST_F(CommonFunctionTest, WithTheQueueOffEveryListenerRunsBeforeTheCallReturns) {
    CommonFunction::SetEventReceiveState(false);
    bool returned = false;
    // Set from inside the listener while "returned" is still false. If the event were put off to a
    // later frame, this would stay false and the check below would fail.
    bool heardBeforeReturn = false;
    listen(0, [&](const GameEventData&) { heardBeforeReturn = !returned; });
    listen(1);
    CommonFunction::SendBroadCastGameEvent(GAME_EVENT_ID::RECEIVED_BANNER_RATIO, "80");
    returned = true;
    EXPECT_TRUE(heardBeforeReturn);
    EXPECT_EQ((Lines{"0:201:80", "1:201:80"}), heard);
}

TEST_F(CommonFunctionTest, EventsSentDuringATransitionWaitForTheNewScreen) {
    listen(0);
    auto* director = engine::Director::getInstance();
    director->runWithScene(QueueSwitchingScene::create());
    EXPECT_FALSE(CommonFunction::isPending());
    // The fade lasts 0.5 s, about 30 frames at 60 a second. The checks sit on either side of its
    // end: 21 frames in, nothing has been heard, and 41 frames in, everything has.
    director->replaceScene(engine::TransitionFade::create(0.5f, QueueSwitchingScene::create()));
    runFrames(1);
    // Makes sure the sends below really fall inside the change. By now the old scene's exit has
    // started and has switched the queue on.
    ASSERT_TRUE(director->isInTransition());
    for (const char* text : {"a", "b", "c"})
        CommonFunction::SendBroadCastGameEvent(GAME_EVENT_ID::RECEIVED_REWARD_WATCH_VIDEO, text);
    runFrames(20);
    EXPECT_TRUE(heard.empty());
    runFrames(20);
    EXPECT_FALSE(director->isInTransition());
    EXPECT_EQ((Lines{"0:13:a", "0:13:b", "0:13:c"}), heard);
}

// Four events are queued before delivery starts. "x" is delivered and its handler appends "answer"
// behind the settings event, then "y" follows, and then CLOSE_INTERSTITIAL switches the queue back
// on. Delivery stops there with two events left, the settings and the answer.
TEST_F(CommonFunctionTest, DeliveryKeepsOrderWhenHandlersSendOrSwitchTheQueueOn) {
    // A handler that answers with an event of its own: the answer comes after everything already queued.
    listen(0, [](const GameEventData& data) {
        if (data.id == GAME_EVENT_ID::RECEIVED_GAME_DATA)
            CommonFunction::SendBroadCastGameEvent(GAME_EVENT_ID::SUCCESS_LOAD_IMAGE, "answer");
        // A handler that starts a scene change at once: the rest waits for the next screen.
        if (data.id == GAME_EVENT_ID::CLOSE_INTERSTITIAL) CommonFunction::SetEventReceiveState(true);
    });
    CommonFunction::SendBroadCastGameEvent(GAME_EVENT_ID::RECEIVED_GAME_DATA, "x");
    CommonFunction::SendBroadCastGameEvent(GAME_EVENT_ID::FAIL_LOAD_IMAGE, "y");
    CommonFunction::SendBroadCastGameEvent(GAME_EVENT_ID::CLOSE_INTERSTITIAL);
    CommonFunction::SendBroadCastGameEvent(GAME_EVENT_ID::RECEIVED_GAME_SETTINGS, "{}");
    CommonFunction::SetEventReceiveState(false);
    EXPECT_EQ((Lines{"0:1:x", "0:7:y", "0:10:<null>"}), heard);
    // The handler's switch wins over the outer call that was busy switching the queue off: when
    // that call returns, the queue is still on.
    EXPECT_TRUE(CommonFunction::isPending());
    EXPECT_EQ(2u, CommonFunction::getPendingEventCount());
    heard.clear();
    // The next switch off resumes where delivery stopped, with the settings event ahead of the
    // answer that was sent during the first round.
    CommonFunction::SetEventReceiveState(false);
    EXPECT_EQ((Lines{"0:5:{}", "0:6:answer"}), heard);
}

TEST_F(CommonFunctionTest, AnEventIsHeldRatherThanDroppedWhileTheDispatcherIsDisabled) {
    listen(0);
    CommonFunction::SetEventReceiveState(false);
    auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    // A disabled dispatcher would swallow the event without telling the sender, so the queue has
    // to notice this state before it hands anything over.
    dispatcher->setEnabled(false);
    CommonFunction::SendBroadCastGameEvent(GAME_EVENT_ID::CLOSE_REWARD_WATCH_VIDEO);
    // Asks for delivery while the dispatcher is still disabled. The event must survive this
    // attempt as well as the send before it.
    CommonFunction::SetEventReceiveState(false);
    EXPECT_TRUE(heard.empty());
    dispatcher->setEnabled(true);
    // With the dispatcher enabled again, one on and off cycle delivers the held event, exactly
    // once.
    CommonFunction::SetEventReceiveState(true);
    CommonFunction::SetEventReceiveState(false);
    EXPECT_EQ((Lines{"0:14:<null>"}), heard);
}

TEST_F(CommonFunctionTest, DownloadedPicturesAreCachedUnderTheirNameAndReported) {
    listen(0);
    CommonFunction::SetEventReceiveState(false);
    auto* cache = engine::TextureCache::getInstance();
    const std::string name = "https://example.org/icon.png";
    // Four bytes per pixel, two pixels wide and one high: an opaque red one and an opaque green
    // one.
    const unsigned char small[4 * 2 * 1] = {255, 0, 0, 255, 0, 255, 0, 255};
    std::vector<unsigned char> wide(4 * 5 * 1, 200);
    // Two pictures of different width go in under the same name, so the width of the cached
    // texture tells which of them is there: 2 after the first round, 5 after the second.
    for (auto [pixels, width] : {std::pair<const unsigned char*, int>{small, 2}, {wide.data(), 5}}) {
        auto* image = new engine::Image();
        ASSERT_TRUE(image->initWithRawData(pixels, width, 1));
        CommonFunction::PushImageData(image, name);
        // The test gives up its own reference before looking in the cache, so the texture found
        // there cannot depend on the caller keeping the image alive.
        image->release();
        ASSERT_NE(nullptr, cache->getTextureForKey(name));
        EXPECT_EQ(width, cache->getTextureForKey(name)->getPixelsWide())
            << "the newer picture replaces the old";
    }
    auto* broken = new engine::Image();
    // Three bytes that match no picture format, so decoding fails and the image object stays
    // without pixels.
    const unsigned char garbage[] = {1, 2, 3};
    EXPECT_FALSE(broken->initWithImageData(garbage, sizeof garbage));
    CommonFunction::PushImageData(broken, "broken");
    broken->release();
    EXPECT_EQ(nullptr, cache->getTextureForKey("broken"));
    // The undecodable picture is reported with the same id 6 and its name, although no texture
    // exists for it. A listener therefore has to look in the cache to learn whether there is a
    // picture to show.
    EXPECT_EQ((Lines{"0:6:" + name, "0:6:" + name, "0:6:broken"}), heard);
}

TEST_F(CommonFunctionTest, OnlyAJsonObjectReplacesTheDeviceDescription) {
    std::vector<std::string> received;
    CommonFunction::updateDeviceInfo("{\"UID\":\"first\"}");
    // A receiver installed later still gets the description that came first.
    CommonFunction::setDeviceInfoReceiver([&](const std::string& json) { received.push_back(json); });
    // Installing the receiver hands it the stored description at once, without waiting for another
    // update.
    EXPECT_EQ((Lines{"{\"UID\":\"first\"}"}), received);
    engine::LogCapture log;
    // Plain text, an array, a number, an empty string, a truncated object and a null pointer. Each
    // is refused with one log line, which gives the six counted below, and the receiver is not
    // called.
    for (const char* bad : {"not json", "[1,2]", "42", "", "{\"UID\":", static_cast<const char*>(nullptr)})
        CommonFunction::updateDeviceInfo(bad);
    EXPECT_EQ(1u, received.size());
    EXPECT_EQ(6, log.count("device description stays"));
    CommonFunction::updateDeviceInfo("// comments are allowed\n{\"UID\":\"second\"}");
    ASSERT_EQ(2u, received.size());
    // Skips the seven characters of the key with its quotes and colon, then takes six, the length
    // of "second".
    EXPECT_EQ("second", received[1].substr(received[1].find("\"UID\":\"") + 7, 6));
    EXPECT_EQ(received[1], CommonFunction::getDeviceInfoJson());
}

// Records what reaches the platform, to check what NativeHelper forwards.
class RecordingBackend : public NativeBackend {
public:
    // One line per call in order of arrival, so a call that is missing, doubled or out of place
    // shows up in a single comparison.
    std::vector<std::string> calls;
    void openURL(const std::string& url) override { calls.push_back("openURL " + url); }
    void showRateApp(const std::string& text) override { calls.push_back("showRateApp " + text); }
    void shareAppLinkOnFaceBook() override { calls.push_back("shareAppLinkOnFaceBook"); }
    void requestGetGameData(const std::string& key) override { calls.push_back("requestGetGameData " + key); }
    void saveEncryptGameData(const std::string& key, const std::string& data) override {
        calls.push_back("saveEncryptGameData " + key + " " + data);
    }
    void keepUnreadableGameData(const std::string& key) override {
        calls.push_back("keepUnreadableGameData " + key);
    }
    void saveRemoteToken() override { calls.push_back("saveRemoteToken"); }
    void requestRemoteConfig() override { calls.push_back("requestRemoteConfig"); }
    void showInterstitialAds() override { calls.push_back("showInterstitialAds"); }
    void checkForInterstitialShowStatus(bool flag) override {
        calls.push_back(std::string("checkForInterstitialShowStatus ") + (flag ? "true" : "false"));
    }
    void showRewardedVideo() override { calls.push_back("showRewardedVideo"); }
    // std::to_string writes a floating-point number with six decimals, so 12.0f is recorded as
    // "12.000000".
    void submitScore(int board, float score) override {
        calls.push_back("submitScore " + std::to_string(board) + " " + std::to_string(score));
    }
    void showLeaderBoard(int board) override { calls.push_back("showLeaderBoard " + std::to_string(board)); }
    void loadImageFromUrl(const std::string& url) override { calls.push_back("loadImageFromUrl " + url); }
    void sendGoogleAnalyticsEvent(const std::string& category, const std::string& action,
                                  const std::string& label, int64_t value) override {
        calls.push_back("analytics " + category + " " + action + " " + label + " " + std::to_string(value));
    }
};

// Makes one call to each of 16 helpers, a number both halves of the test below rely on. A helper
// added here needs a line in the expected list and raises both counts.
void callEveryHelper() {
    NativeHelper::openURL("https://example.org");
    NativeHelper::showRateApp("");
    // The backend's operation takes no argument, so this text ends at the helper and must not
    // appear in the record.
    NativeHelper::shareAppLinkOnFaceBook("dropped");
    NativeHelper::requestGetGameData("currentLevel");
    NativeHelper::saveEncryptGameData("currentLevel", "ZGF0YQ==");
    NativeHelper::keepUnreadableGameData("currentLevel");
    NativeHelper::saveRemoteToken();
    NativeHelper::requestRemoteConfig();
    NativeHelper::showInterstitialAds();
    NativeHelper::checkForInterstitialShowStatus(true);
    NativeHelper::showRewardedVideo();
    NativeHelper::submitScore(0, 12.0f);
    NativeHelper::showLeaderBoard(0);
    NativeHelper::loadImageFromUrl("https://example.org/p.png");
    // Two to the power of 40 does not fit in 32 bits, so a narrower type on the way to the backend
    // would change the recorded 1099511627776.
    NativeHelper::sendGoogleAnalyticsEvent("c", "a", "l", int64_t(1) << 40);
    // Has no backend operation of its own: it arrives as an analytics event with the button's name
    // as category, action and label, and the number as value.
    NativeHelper::trackUserClickedButton("SHARE_3", 1);
}

TEST(NativeHelperTest, EveryOperationReachesTheInstalledBackendAndNoneCrashesWithout) {
    RecordingBackend backend;
    NativeHelper::setBackend(&backend);
    callEveryHelper();
    // NativeHelper holds only a pointer to this local object, so it is uninstalled here. That also
    // sets up the second half, where the same calls meet no backend.
    NativeHelper::setBackend(nullptr);
    EXPECT_EQ((Lines{"openURL https://example.org", "showRateApp ", "shareAppLinkOnFaceBook",
                     "requestGetGameData currentLevel",
                     "saveEncryptGameData currentLevel ZGF0YQ==", "keepUnreadableGameData currentLevel",
                     "saveRemoteToken", "requestRemoteConfig", "showInterstitialAds",
                     "checkForInterstitialShowStatus true", "showRewardedVideo", "submitScore 0 12.000000",
                     "showLeaderBoard 0", "loadImageFromUrl https://example.org/p.png",
                     "analytics c a l 1099511627776", "analytics SHARE_3 SHARE_3 SHARE_3 1"}),
              backend.calls);
    // Capturing starts after the first round, so the count covers only the calls made without a
    // backend: one log line for each of the 16.
    engine::LogCapture log;
    callEveryHelper();
    EXPECT_EQ(16, log.count("no platform backend"));
    EXPECT_EQ(16u, backend.calls.size());
}

}  // namespace
