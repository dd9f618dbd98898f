#pragma once
// The base of the scene layers that react to the platform (menu, play, level passed, level failed).
//
// Every instance hears every game event through a fixed-priority listener that it registers when it is
// created and removes when it is destroyed, so a layer that is covered by a pushed screen, leaving in a
// transition or not yet entered still hears them; handlers that must act only on screen compare
// themselves with GlobalConstant::curGameLayer. Around its scene's transitions the layer switches the
// bridge's event queue (on when the exit starts, off - delivering what waited - when the entry has
// finished), so no event reaches a half-built screen. It also asks the platform for the remote
// configuration at most every 12 hours, keeps the process-wide device description, game settings and
// promoted apps, and gives the scenes a message box, a toast, and the system-error and force-update
// messages. Everything runs on the engine thread.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Scene.h"
#include "services/ServerRequest.h"

namespace engine {
class EventCustom;
class EventListenerCustom;
class FiniteTimeAction;
class HttpClient;
class HttpResponse;
class Label;
class Node;
}  // namespace engine

class AppInfo;
class DeviceInfo;
class GameEventData;
class GameSettings;

class GameBaseLayer : public engine::Layer, public ServerResponseHandler {
public:
    // Children the base layer reserves.
    static constexpr int TAG_LOADING_INDICATOR = 2000;
    static constexpr int TAG_MESSAGE_BOX = 2001;
    static constexpr int Z_ORDER_MESSAGE_BOX = 100;  // message boxes and push messages
    static constexpr int Z_ORDER_TOAST = 6;
    // The listener's place among the fixed priorities.
    static constexpr int GAME_EVENT_LISTENER_PRIORITY = 1;

    ENGINE_CREATE_FUNC(GameBaseLayer)
    ~GameBaseLayer() override;

    // Derived scenes call these from their own overrides.
    bool init() override;
    void onEnter() override;
    void onExit() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;

    // ---- handlers; a derived scene overrides the ones it needs -------------------------------------
    using ServerResponseHandler::showPopUpMessage;
    // The standard message box (tag 2001, z-order 100) after closing any shown one. `target` is kept by
    // the box only as its caller's reference; the actions run on the box's parent (this layer). Null
    // actions are allowed: no OK action just closes, no cancel action means no cancel button.
    virtual void showPopUpMessage(const std::string& title, const std::string& message, engine::Node* target,
                                  engine::FiniteTimeAction* okAction, const std::string& okTitle,
                                  engine::FiniteTimeAction* cancelAction, const std::string& cancelTitle);
    // Removes the loading indicator (tag 2000) and the message box (tag 2001), if shown.
    virtual void closeShowingPopUp();
    virtual void onReceivedPromotionApps(const std::string& text);
    virtual void onReceivedGameSettings(const std::string& text);
    virtual void onSuccessAuthenticatePlayer();
    virtual void onReceivedRemoteToken(const std::string& token);
    virtual void requestUpdateToken(engine::Ref* target, engine::HttpRequest::ResponseCallback callback,
                                    const std::string& token);
    void onSuccessUpdateRemoteToken() override;
    virtual void onReceivedPushNotification(const std::string& text);
    virtual void onReceivedGameData(const std::string& text);
    virtual void onSuccessLoadImage(const std::string& name);
    virtual void onFailLoadImage(const std::string& name);
    virtual void onReadyShowInterstitial();
    virtual void onNotReadyShowInterstitial();
    virtual void onCloseInterstitial();
    virtual void onReadyShowRewardedVideo();
    virtual void onNotReadyShowRewardedVideo();
    virtual void onStartPlayingRewardedVideo();
    virtual void onReceivedRewardWatchVideo(const std::string& text);
    virtual void onCloseRewardWatchVideo();
    virtual void onFailToShowWatchVideo();
    virtual void onSuccessSendGameRequest(const std::string& text);
    virtual void onFailSendGameRequest();
    virtual void createGlobalCustomListener();
    virtual void onHttpRequestCompleted(engine::HttpClient* client, engine::HttpResponse* response);

    // ---- toolbox ---------------------------------------------------------------------------------
    // A toast at the centre of the visible area, or at `position`; it removes itself after 2 s.
    engine::Label* showToasMessage(const std::string& text);
    engine::Label* showToasMessage(const std::string& text, const engine::Vec2& position);
    void closeLoadingIndicator() override;
    bool validateHttpResponse(engine::HttpResponse* response);
    // The message box titled "Information" whose only button just closes it.
    void showSystemErrorAndBackToMenu(const std::string& message) override;
    // The message box titled "Update New Version" whose "Download" button opens `link`.
    void showForceUpdateMessage(const std::string& message, const std::string& link);
    void forceUpdateVersion();
    void onOKSystemErrorAndBackToMenu();
    void removeNodeFromParent(engine::Node* node);
    const std::string& getForceUpdateLink() const { return _forceUpdateLink; }

    // The server's answers reach the screen through these (a box with default buttons).
    void showPopUpMessage(const std::string& title, const std::string& message) override;
    void showPopUpMessageBackToMenu(const std::string& title, const std::string& message) override;

    // ---- process-wide state ----------------------------------------------------------------------
    // Null until the platform has sent a description.
    static std::unique_ptr<DeviceInfo> deviceInfo;
    // Null until the menu installs the defaults.
    static std::unique_ptr<GameSettings> gameSettings;
    // The promoted apps of the last remote configuration.
    static std::vector<std::unique_ptr<AppInfo>> listAppInfos;

    // Takes ownership and deletes the previous record; a banner ratio above 0 sets the banner height.
    static void setDeviceInfo(DeviceInfo* info);
    static void setGameSettings(GameSettings* settings);
    // Makes the base layer the bridge's receiver of device descriptions and presenter of toasts.
    // Called by every base layer's init; safe to call again (a description already taken is not
    // taken twice, so the push token it received meanwhile stays).
    static void installBridgeReceivers();
    // Seconds since the epoch: the clock of the remote-configuration interval.
    static int64_t currentTime();
    // Forgets the shared records and what the receivers took, as at process start (tests, restart).
    static void resetSharedState();

protected:
    GameBaseLayer() = default;

private:
    void handleGameEvent(const GameEventData& data);
    void applyBannerRatio(const char* text);

    engine::EventListenerCustom* _gameEventListener = nullptr;  // retained while registered
    std::string _forceUpdateLink;
};
