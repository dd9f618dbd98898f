#pragma once
// The game's side of the bridge from the platform: turns what the Java side (or the desktop host)
// sends into game events, the custom event CommonConstant::GLOBAL_GAME_EVENT carrying a GameEventData,
// which every GameBaseLayer hears through its fixed-priority listener.
//
// Events wait in a queue while a scene change is under way, so that none reaches a half-built or
// half-gone screen: the queue is on from process start (events sent while the game is still starting
// wait for the first screen) and the base layer switches it off when its scene's entry transition has
// finished and on when its exit transition starts. Everything here runs on the engine thread.

#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "frame/GameEventData.h"

namespace engine {
class Image;
}

class CommonFunction {
public:
    // Sends one event: dispatched before the call returns when the queue is off, else queued in
    // arrival order. The text (may be null) is copied at once.
    static void SendBroadCastGameEvent(GAME_EVENT_ID id, const char* text = nullptr);
    // pending true: hold events from now on. pending false: deliver every queued event in order, then
    // dispatch new ones at once. Events sent while the queue is being delivered come after the ones
    // already queued, and a handler that switches the queue on again stops the delivery there: the
    // rest waits for the next switch-off.
    static void SetEventReceiveState(bool pending);
    static bool isPending() { return _isPending; }
    static size_t getPendingEventCount() { return _listPendingEvents.size(); }

    // A downloaded picture: cached under its name (replacing an older one), then SUCCESS_LOAD_IMAGE
    // with the name. A picture that did not decode adds no texture; the event is sent all the same.
    static void PushImageData(engine::Image* image, const std::string& name);

    // The device description as JSON. Only a JSON object is taken; anything else is logged and the
    // previous description stays. It is not queued: the receiver (the base layer) gets it at once.
    static void updateDeviceInfo(const char* json);
    // Installs who takes device descriptions. A description that came before has been kept and is
    // handed over at once, so the one the platform sent at start is never lost.
    static void setDeviceInfoReceiver(std::function<void(const std::string& json)> receiver);
    // The last description taken ("" before the first).
    static const std::string& getDeviceInfoJson() { return _deviceInfoJson; }

    // A short message for the player from the platform side (the desktop host after copying the
    // game's link). The game installs who shows it; until then it only goes to the log.
    static void setToastPresenter(std::function<void(const std::string& text)> presenter);
    static void showToast(const std::string& text);

    // Forgets every queued event, the description and the installed receivers, and switches the queue
    // on again, as at process start (a restarted engine, tests).
    static void reset();

private:
    static void dispatch(GameEventData* data);
    static void deliverQueued();

    static bool _isPending;
    static bool _isDelivering;
    static std::deque<std::unique_ptr<GameEventData>> _listPendingEvents;
    static std::string _deviceInfoJson;
    static std::function<void(const std::string&)> _deviceInfoReceiver;
    static std::function<void(const std::string&)> _toastPresenter;
};
