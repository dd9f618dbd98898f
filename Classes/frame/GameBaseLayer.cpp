/*
 * Connects a screen layer to the bridge's events and to the state shared by the screens. init
 * registers a listener that passes events to handleGameEvent, which picks a handler by id, and
 * installs the receivers for device descriptions and toasts. Entering and leaving set and clear
 * GlobalConstant::curGameLayer, while the end of the entry transition and the start of the exit
 * transition open and close the event queue. The device record, settings and promoted apps are
 * static and outlive any single layer. Several layers may hear the same event, so some cases act
 * only for the layer on screen.
 */
#include "frame/GameBaseLayer.h"

#include <json/json.h>

#include <ctime>

#include "engine/action/ActionInstant.h"
#include "engine/base/Log.h"
#include "engine/event/Event.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListener.h"
#include "engine/render/Label.h"
#include "engine/scene/Director.h"
#include "frame/CommonConstant.h"
#include "frame/CommonFunction.h"
#include "frame/GameEventData.h"
#include "frame/GameUtils.h"
#include "frame/GlobalConstant.h"
#include "frame/NativeHelper.h"
#include "screens/MessageBoxLayer.h"
#include "screens/PushMessageLayer.h"
#include "services/AppInfo.h"
#include "services/CJsonSerializer.h"
#include "services/DeviceInfo.h"
#include "services/GameSettings.h"
#include "services/PushInfo.h"

// Owned here for the whole process and null until a description has been taken, so users of it
// check first.
std::unique_ptr<DeviceInfo> GameBaseLayer::deviceInfo;
std::unique_ptr<GameSettings> GameBaseLayer::gameSettings;
std::vector<std::unique_ptr<AppInfo>> GameBaseLayer::listAppInfos;

namespace {

// The description text the device record was last built from: a receiver installed again is handed
// the same text, which must not replace the record (and the push token it got since).
std::string takenDeviceJson;

// Building a std::string from a null pointer is undefined, so an event without text is turned into
// an empty one.
const char* textOrEmpty(const char* text) {
    return text ? text : "";
}

// JSON object from an event text; anything else is logged under `who` and gives false.
bool parseObject(const std::string& text, Json::Value& root, const char* who) {
    // Two separate checks, because text such as "[]" or "5" can be valid JSON while the handlers
    // look up members by name, which needs an object.
    if (!CJsonSerializer::parse(text, root)) {
        engine::log("%s: the text is not JSON; nothing changes", who);
        return false;
    }
    if (!root.isObject()) {
        engine::log("%s: the text is not a JSON object; nothing changes", who);
        return false;
    }
    return true;
}

float visibleHeight() {
    return engine::Director::getInstance()->getVisibleSize().height;
}

}  // namespace

// ---- life ---------------------------------------------------------------------------------------

bool GameBaseLayer::init() {
    if (!Layer::init()) return false;
    _gameEventListener = nullptr;
    createGlobalCustomListener();
    // Runs for each new layer. Installing the receiver hands over a kept description at once, so
    // the device record can be filled before init returns.
    installBridgeReceivers();
    return true;
}

GameBaseLayer::~GameBaseLayer() {
    engine::log("GameBaseLayer::~GameBaseLayer");
    // The listener's callback holds a bare this, so it must leave the dispatcher before the
    // layer's memory goes. The release gives back the reference taken in
    // createGlobalCustomListener.
    if (_gameEventListener) {
        engine::Director::getInstance()->getEventDispatcher()->removeEventListener(_gameEventListener);
        _gameEventListener->release();
        _gameEventListener = nullptr;
    }
    // A layer destroyed without leaving the screen (an engine reset) must not stay the one on screen.
    if (GlobalConstant::curGameLayer == this) GlobalConstant::curGameLayer = nullptr;
}

void GameBaseLayer::createGlobalCustomListener() {
    engine::log("GameBaseLayer::createGlobalCustomListener");
    auto* listener = engine::EventListenerCustom::create(
        CommonConstant::GLOBAL_GAME_EVENT, [this](engine::EventCustom* event) {
            // The payload belongs to the sender and is valid only during this call;
            // handleGameEvent copies the text out of it. An event without a payload is ignored.
            const auto* data = event ? static_cast<const GameEventData*>(event->getUserData()) : nullptr;
            if (data) handleGameEvent(*data);
        });
    // A repeated call swaps the listener. Without removing the old one, the layer would handle
    // each event twice.
    if (_gameEventListener) {
        engine::Director::getInstance()->getEventDispatcher()->removeEventListener(_gameEventListener);
        _gameEventListener->release();
    }
    _gameEventListener = listener;
    // Keeps a reference of the layer's own, so the pointer stays valid for the later removal
    // whatever the dispatcher does with its own.
    _gameEventListener->retain();
    // Fixed, not tied to the scene graph: the layer hears events while covered, leaving or not entered.
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(
        _gameEventListener, GAME_EVENT_LISTENER_PRIORITY);
}

void GameBaseLayer::onEnter() {
    Layer::onEnter();
    engine::log("GameBaseLayer::onEnter");
    GlobalConstant::curGameLayer = this;
}

void GameBaseLayer::onExit() {
    Layer::onExit();
    engine::log("GameBaseLayer::onExit");
    // Cleared only if it still names this layer. When the next screen has entered before this one
    // exits, its pointer must survive.
    if (GlobalConstant::curGameLayer == this) GlobalConstant::curGameLayer = nullptr;
}

void GameBaseLayer::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
    engine::log("GameBaseLayer::onEnterTransitionDidFinish");
    // A handler of a delivered event may take this layer off the tree; it stays alive until the
    // interval check below has run.
    retain();
    // Queued events are handled inside this call, before the interval check. A waiting promotion
    // answer thus renews lastSuccessGetRemoteConfig first and spares a needless request.
    CommonFunction::SetEventReceiveState(false);
    // Counts whole seconds since the last answer: with the last at 1000 and now at 1600, the
    // request goes out if the interval is 600 or less.
    if (currentTime() - GlobalConstant::lastSuccessGetRemoteConfig >=
        GlobalConstant::SCHEDULE_RELOAD_REMOTE_CONFIG)
        NativeHelper::requestRemoteConfig();
    release();
}

void GameBaseLayer::onExitTransitionDidStart() {
    Layer::onExitTransitionDidStart();
    engine::log("GameBaseLayer::onExitTransitionDidStart");
    // From here new events wait in the queue until a layer finishes its entry transition.
    CommonFunction::SetEventReceiveState(true);
}

// ---- dispatch -----------------------------------------------------------------------------------

void GameBaseLayer::handleGameEvent(const GameEventData& data) {
    const int id = static_cast<int>(data.id);
    engine::log("GameBaseLayer::_gameEventListener %i", id);
    // A copy of its own, so handlers get a valid string even for a null text. Cases that must tell
    // null from empty look at data.text instead.
    const std::string text = textOrEmpty(data.text);
    // Read once before the switch, so a handler that changes the screen does not alter the
    // decision for this event.
    const bool onScreen = GlobalConstant::curGameLayer == this;
    switch (data.id) {
        case GAME_EVENT_ID::RECEIVED_GAME_DATA:
            onReceivedGameData(text);
            break;
        case GAME_EVENT_ID::RECEIVED_PROMOTION_APPS:
            onReceivedPromotionApps(text);
            break;
        case GAME_EVENT_ID::RECEIVED_GAME_SETTINGS:
            onReceivedGameSettings(text);
            break;
        case GAME_EVENT_ID::SUCCESS_LOAD_IMAGE:
            onSuccessLoadImage(text);
            break;
        case GAME_EVENT_ID::FAIL_LOAD_IMAGE:
            onFailLoadImage(text);
            break;
        case GAME_EVENT_ID::READY_SHOW_INTERSTITIAL:
            onReadyShowInterstitial();
            break;
        case GAME_EVENT_ID::NOT_READY_SHOW_INTERSTITIAL:
            onNotReadyShowInterstitial();
            break;
        case GAME_EVENT_ID::CLOSE_INTERSTITIAL:
            // Covered layers hear this event too; the test keeps them from reacting to an
            // advertisement closed over another screen.
            if (onScreen) onCloseInterstitial();
            break;
        case GAME_EVENT_ID::READY_SHOW_REWARDED_VIDEO:
            onReadyShowRewardedVideo();
            break;
        case GAME_EVENT_ID::NOT_READY_SHOW_REWARDED_VIDEO:
            onNotReadyShowRewardedVideo();
            break;
        case GAME_EVENT_ID::RECEIVED_REWARD_WATCH_VIDEO:
            onReceivedRewardWatchVideo(text);
            break;
        case GAME_EVENT_ID::CLOSE_REWARD_WATCH_VIDEO:
            onCloseRewardWatchVideo();
            break;
        case GAME_EVENT_ID::FAIL_TO_SHOW_WATCH_VIDEO:
            onFailToShowWatchVideo();
            break;
        case GAME_EVENT_ID::START_PLAYING_REWARDED_VIDEO:
            onStartPlayingRewardedVideo();
            break;
        case GAME_EVENT_ID::SUCCESS_SEND_GAME_REQUEST:
            onSuccessSendGameRequest(text);
            break;
        case GAME_EVENT_ID::FAIL_SEND_GAME_REQUEST:
            onFailSendGameRequest();
            break;
        case GAME_EVENT_ID::RECEIVED_REMOTE_TOKEN:
            // One layer registers the token: the one on screen.
            if (data.text && onScreen) {
                // The record takes the token before the handler sends it to the server, so the
                // handler already finds it there.
                if (deviceInfo) deviceInfo->updateRemotePushToken(text);
                onReceivedRemoteToken(text);
            }
            break;
        case GAME_EVENT_ID::SUCCESS_AUTHENTICATE_PLAYER:
            // Set here and not in the handler, so the flag holds whatever
            // onSuccessAuthenticatePlayer does.
            GlobalConstant::isAuthenticatePlayer = true;
            onSuccessAuthenticatePlayer();
            break;
        case GAME_EVENT_ID::RECEIVED_PUSH_NOTIFICATION:
            onReceivedPushNotification(text);
            break;
        case GAME_EVENT_ID::RECEIVED_BANNER_RATIO:
            applyBannerRatio(data.text);
            break;
        default:
            break;
    }
}

void GameBaseLayer::applyBannerRatio(const char* text) {
    // The text gives the banner's share of the visible height in thousandths: "125" becomes 0.125,
    // which on a visible height of 800 makes a banner 100 high.
    const float ratio = static_cast<float>(GameUtils::convertStringToUInt(textOrEmpty(text))) / 1000.0f;
    // A ratio of zero would set the banner height to zero, so it is refused and the earlier height
    // stays in use.
    if (ratio <= 0.0f) {
        engine::log("GameBaseLayer: banner ratio \"%s\" is not a positive number; the banner height stays %f",
                    textOrEmpty(text), GlobalConstant::bannerHeight);
        return;
    }
    // The ratio is kept in the record as well, because setDeviceInfo works out the height again
    // from the record's ratio.
    if (deviceInfo) deviceInfo->updateBannerRatio(ratio);
    GlobalConstant::bannerHeight = visibleHeight() * ratio;
}

// ---- handlers -----------------------------------------------------------------------------------

void GameBaseLayer::showPopUpMessage(const std::string& title, const std::string& message,
                                     engine::Node* target, engine::FiniteTimeAction* okAction,
                                     const std::string& okTitle, engine::FiniteTimeAction* cancelAction,
                                     const std::string& cancelTitle) {
    // The old box goes first, so at most one child added here carries TAG_MESSAGE_BOX and the
    // removal by tag finds the right one. The old box is gone even if the new one cannot be
    // created.
    closeShowingPopUp();
    MessageBoxLayer* box =
        MessageBoxLayer::create(title, message, target, okAction, okTitle, cancelAction, cancelTitle);
    if (!box) {
        engine::log("GameBaseLayer::showPopUpMessage: no message box for \"%s\"", title.c_str());
        return;
    }
    box->setTag(TAG_MESSAGE_BOX);
    addChild(box, Z_ORDER_MESSAGE_BOX);
}

void GameBaseLayer::showPopUpMessage(const std::string& title, const std::string& message) {
    showPopUpMessage(title, message, this, nullptr, "", nullptr, "");
}

void GameBaseLayer::showPopUpMessageBackToMenu(const std::string& title, const std::string& message) {
    // The action calls back into this layer through a bare this, so it must not run after the
    // layer is destroyed.
    showPopUpMessage(title, message, this,
                     engine::CallFunc::create([this] { onOKSystemErrorAndBackToMenu(); }), "", nullptr, "");
}

// Removes the loading indicator as well as the box, so a new message does not appear beside a wait
// sign. A missing child is simply passed over.
void GameBaseLayer::closeShowingPopUp() {
    if (getChildByTag(TAG_LOADING_INDICATOR)) removeChildByTag(TAG_LOADING_INDICATOR, true);
    if (getChildByTag(TAG_MESSAGE_BOX)) removeChildByTag(TAG_MESSAGE_BOX, true);
}

void GameBaseLayer::onReceivedPromotionApps(const std::string& text) {
    // The answer counts as received even when it cannot be read, so a broken configuration is not
    // asked for again on every screen.
    GlobalConstant::lastSuccessGetRemoteConfig = currentTime();
    Json::Value root;
    if (!parseObject(text, root, "GameBaseLayer::onReceivedPromotionApps")) return;
    const std::string baseUrl = CJsonSerializer::readString(root, "baseUrl", "");
    // Looking up a missing member in a non-const Json::Value gives a null value, which fails the
    // array test below. An answer without the list is therefore handled like one with a wrong
    // type.
    const Json::Value& apps = root["listApps"];
    if (!apps.isArray()) {
        engine::log("GameBaseLayer::onReceivedPromotionApps: no \"listApps\" list; the promoted apps stay");
        return;
    }
    // Worked out once for the whole list. Without a device record it is false, and apps marked as
    // Vietnamese are left out.
    const bool vietnameseReader = deviceInfo && (deviceInfo->isVietNamese() || deviceInfo->liveInVietNam());
    // Cleared only after the answer has proved usable, so a broken one leaves the old list. Each
    // listening layer rebuilds the shared list from the same text; clearing first keeps the
    // entries from doubling.
    listAppInfos.clear();
    for (Json::Value::ArrayIndex i = 0; i < apps.size(); ++i) {
        Json::Value element = apps[i];
        auto app = std::make_unique<AppInfo>(baseUrl);
        app->Deserialize(element);
        // The test comes after Deserialize because the mark is read from the filled app. An app
        // that fails it is freed at the end of this pass.
        if (!app->isVietNameseApp() || vietnameseReader) listAppInfos.push_back(std::move(app));
    }
}

void GameBaseLayer::onReceivedGameSettings(const std::string& text) {
    Json::Value root;
    if (!parseObject(text, root, "GameBaseLayer::onReceivedGameSettings")) return;
    // Ownership passes to setGameSettings, which stores the object in the shared pointer and frees
    // the previous one; it must not be deleted here.
    auto* settings = new GameSettings();
    settings->Deserialize(root);
    setGameSettings(settings);
}

// Empty because handleGameEvent has already set the shared flag.
void GameBaseLayer::onSuccessAuthenticatePlayer() {}

// Sends the token to the server with this layer as the target; the answer comes back through
// onHttpRequestCompleted. It is reached only for the layer on screen, so one token event leads to
// one request.
void GameBaseLayer::onReceivedRemoteToken(const std::string& token) {
    requestUpdateToken(
        this,
        [this](engine::HttpClient* client, engine::HttpResponse* response) {
            onHttpRequestCompleted(client, response);
        },
        token);
}

void GameBaseLayer::requestUpdateToken(engine::Ref* target, engine::HttpRequest::ResponseCallback callback,
                                       const std::string& token) {
    ServerRequest::requestUpdateToken(target, std::move(callback), token);
}

void GameBaseLayer::onSuccessUpdateRemoteToken() {
    NativeHelper::saveRemoteToken();
}

void GameBaseLayer::onReceivedPushNotification(const std::string& text) {
    engine::log("GameBaseLayer::onReceivedPushNotification");
    Json::Value root;
    if (!parseObject(text, root, "GameBaseLayer::onReceivedPushNotification")) return;
    // Whatever the body, even none: the strip and its sound tell the player a message came.
    PushInfo info;
    info.Deserialize(root);
    // create may give null, and then no strip is added. The strip carries no tag from here, so
    // closeShowingPopUp does not look for it.
    if (PushMessageLayer* strip = PushMessageLayer::create(info)) addChild(strip, Z_ORDER_MESSAGE_BOX);
}

void GameBaseLayer::onReceivedGameData(const std::string&) {}

// No screen of this build shows promoted-app buttons, so there is no button to tell.
void GameBaseLayer::onSuccessLoadImage(const std::string&) {}
void GameBaseLayer::onFailLoadImage(const std::string&) {}

void GameBaseLayer::onReadyShowInterstitial() {}
void GameBaseLayer::onNotReadyShowInterstitial() {}
void GameBaseLayer::onCloseInterstitial() {}

void GameBaseLayer::onReadyShowRewardedVideo() {
    // Shared by all screens. Covered layers set it too, which does no harm since they write the
    // same value.
    GlobalConstant::isRewardedVideoReady = true;
}

void GameBaseLayer::onNotReadyShowRewardedVideo() {
    GlobalConstant::isRewardedVideoReady = false;
}

void GameBaseLayer::onStartPlayingRewardedVideo() {}
void GameBaseLayer::onReceivedRewardWatchVideo(const std::string&) {}
void GameBaseLayer::onCloseRewardWatchVideo() {}
void GameBaseLayer::onFailToShowWatchVideo() {}
void GameBaseLayer::onSuccessSendGameRequest(const std::string&) {}
void GameBaseLayer::onFailSendGameRequest() {}

// Passes the layer itself along, so ServerRequest can act on the screen that sent the request.
void GameBaseLayer::onHttpRequestCompleted(engine::HttpClient* client, engine::HttpResponse* response) {
    ServerRequest::onHttpRequestCompleted(*this, client, response);
}

// ---- toolbox ------------------------------------------------------------------------------------

engine::Label* GameBaseLayer::showToasMessage(const std::string& text) {
    const engine::Vec2 origin = engine::Director::getInstance()->getVisibleOrigin();
    const engine::Size size = engine::Director::getInstance()->getVisibleSize();
    // The origin must be added because the visible area need not start at zero: origin (0, 60)
    // with size 720 by 1160 gives the centre (360, 640).
    return showToasMessage(text, engine::Vec2(origin.x + 0.5f * size.width, origin.y + 0.5f * size.height));
}

engine::Label* GameBaseLayer::showToasMessage(const std::string& text, const engine::Vec2& position) {
    // CallFuncN hands the callback the node it ran on, so the label removes itself without a tag
    // or a stored pointer, and several toasts can be up at once.
    auto* onDone = engine::CallFuncN::create([this](engine::Node* label) { removeNodeFromParent(label); });
    return GameUtils::showToasMessage(this, onDone, text, position);
}

// Unlike closeShowingPopUp, leaves an open message box alone.
void GameBaseLayer::closeLoadingIndicator() {
    if (getChildByTag(TAG_LOADING_INDICATOR)) removeChildByTag(TAG_LOADING_INDICATOR, true);
}

bool GameBaseLayer::validateHttpResponse(engine::HttpResponse* response) {
    return ServerRequest::validateHttpResponse(*this, response);
}

void GameBaseLayer::showSystemErrorAndBackToMenu(const std::string& message) {
    showPopUpMessage("Information", message, this,
                     engine::CallFunc::create([this] { onOKSystemErrorAndBackToMenu(); }), "", nullptr, "");
}

void GameBaseLayer::showForceUpdateMessage(const std::string& message, const std::string& link) {
    // Kept in a member because the button's action runs later, after the caller's string may be
    // gone. A second call overwrites it, and its box replaces the first one.
    _forceUpdateLink = link;
    const std::string text = message.empty() ? "You need update latest version to continue." : message;
    showPopUpMessage("Update New Version", text, this,
                     engine::CallFunc::create([this] { forceUpdateVersion(); }), "Download", nullptr, "");
}

void GameBaseLayer::forceUpdateVersion() {
    NativeHelper::openURL(_forceUpdateLink);
}

void GameBaseLayer::onOKSystemErrorAndBackToMenu() {}

// Null is accepted and ignored, so callers need not check.
void GameBaseLayer::removeNodeFromParent(engine::Node* node) {
    if (node) node->removeFromParentAndCleanup(true);
}

// ---- process-wide state -------------------------------------------------------------------------

void GameBaseLayer::setDeviceInfo(DeviceInfo* info) {
    // Resetting a unique_ptr to the pointer it already holds would delete the object and keep a
    // dangling address, hence the comparison.
    if (info != deviceInfo.get()) deviceInfo.reset(info);
    // A record without a positive ratio must not wipe out a height set earlier by a banner event.
    if (deviceInfo && deviceInfo->getBannerRatio() > 0.0f) {
        GlobalConstant::bannerHeight = visibleHeight() * deviceInfo->getBannerRatio();
        engine::log("GlobalConstant::bannerHeight = %f", GlobalConstant::bannerHeight);
    }
}

// Takes ownership, with the same guard against being handed the object already held. Null clears
// the settings.
void GameBaseLayer::setGameSettings(GameSettings* settings) {
    if (settings != gameSettings.get()) gameSettings.reset(settings);
}

void GameBaseLayer::installBridgeReceivers() {
    // Captures no layer and touches only shared state, so it stays valid after the layer that
    // installed it is destroyed.
    CommonFunction::setDeviceInfoReceiver([](const std::string& json) {
        // The record must exist as well: once it has been dropped, the same text is needed to
        // build it again.
        if (deviceInfo && json == takenDeviceJson) return;
        // Filled apart from the current record and swapped in only after it parsed; on failure the
        // new object is freed and the old one is untouched.
        auto info = std::make_unique<DeviceInfo>();
        if (!CJsonSerializer::Deserialize(info.get(), json)) {
            engine::log("GameBaseLayer: the device description is not JSON; the previous one stays");
            return;
        }
        takenDeviceJson = json;
        // release gives up ownership without deleting, and setDeviceInfo takes the pointer over.
        setDeviceInfo(info.release());
    });
    CommonFunction::setToastPresenter([](const std::string& text) {
        // Looked up when the message arrives, not when the presenter is installed, so the toast
        // appears on whichever screen is current then.
        if (GlobalConstant::curGameLayer)
            GlobalConstant::curGameLayer->showToasMessage(text);
        else
            engine::log("GameBaseLayer: no screen for the message \"%s\"", text.c_str());
    });
}

// Whole seconds of calendar time, so differences follow the device clock and shift when the player
// changes it.
int64_t GameBaseLayer::currentTime() {
    return static_cast<int64_t>(std::time(nullptr));
}

// Drops the objects owned here together with the remembered text, so the next description builds a
// fresh record. Values in GlobalConstant, such as the banner height, are not touched.
void GameBaseLayer::resetSharedState() {
    deviceInfo.reset();
    gameSettings.reset();
    listAppInfos.clear();
    takenDeviceJson.clear();
}
