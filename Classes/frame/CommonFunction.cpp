/*
 * Holds a queue between the platform and the game's event dispatcher. SendBroadCastGameEvent wraps
 * an id and a text and either dispatches them at once or appends them to the queue;
 * SetEventReceiveState(false) starts deliverQueued, which drains the queue from the front. The
 * device description takes a separate path: it is stored, then passed straight to an installed
 * receiver. All state is static, so one queue and one set of receivers serve the whole process.
 */
#include "frame/CommonFunction.h"

#include <json/json.h>

#include <memory>
#include <sstream>

#include "engine/base/Log.h"
#include "engine/event/Event.h"
#include "engine/event/EventDispatcher.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "frame/CommonConstant.h"

bool CommonFunction::_isPending = true;
// True while deliverQueued runs. New events then join the queue: with A and B waiting, a C sent by
// A's handler arrives after B.
bool CommonFunction::_isDelivering = false;
std::deque<std::unique_ptr<GameEventData>> CommonFunction::_listPendingEvents;
std::string CommonFunction::_deviceInfoJson;
std::function<void(const std::string&)> CommonFunction::_deviceInfoReceiver;
std::function<void(const std::string&)> CommonFunction::_toastPresenter;

namespace {
const char* boolText(bool value) {
    return value ? "true" : "false";
}

engine::EventDispatcher* dispatcher() {
    return engine::Director::getInstance()->getEventDispatcher();
}
}  // namespace

// The event lives on this stack frame and only borrows data, so a handler must copy whatever it
// needs after the call.
void CommonFunction::dispatch(GameEventData* data) {
    engine::EventCustom event(CommonConstant::GLOBAL_GAME_EVENT);
    event.setUserData(data);
    dispatcher()->dispatchEvent(&event);
}

void CommonFunction::SendBroadCastGameEvent(GAME_EVENT_ID id, const char* text) {
    auto data = std::make_unique<GameEventData>(id, text);
    engine::log("_isPending : %s", boolText(_isPending));
    // The engine's dispatcher drops custom events while it is disabled (a running transition);
    // such an event waits in the queue instead of being lost.
    if (_isPending || _isDelivering || !dispatcher()->isEnabled()) {
        _listPendingEvents.push_back(std::move(data));
        return;
    }
    dispatch(data.get());
}

void CommonFunction::SetEventReceiveState(bool pending) {
    _isPending = pending;
    engine::log("SetEventReceiveState : _isPending %s", boolText(pending));
    // A nested switch-off from a handler only sets the flag; the outer loop reads it again and
    // carries on.
    if (!pending && !_isDelivering) deliverQueued();
}

void CommonFunction::deliverQueued() {
    _isDelivering = true;
    while (!_isPending && !_listPendingEvents.empty()) {
        if (!dispatcher()->isEnabled()) {
            engine::log("CommonFunction: %zu game events wait: the event dispatcher is disabled",
                        _listPendingEvents.size());
            break;
        }
        // Taken out before dispatch, so the event stays alive through its handlers even if one of
        // them calls reset and empties the queue.
        std::unique_ptr<GameEventData> data = std::move(_listPendingEvents.front());
        _listPendingEvents.pop_front();
        dispatch(data.get());
    }
    _isDelivering = false;
}

void CommonFunction::PushImageData(engine::Image* image, const std::string& name) {
    // The cache key of a downloaded picture is its name as given.
    const std::string& key = name;
    auto* cache = engine::TextureCache::getInstance();
    cache->removeTextureForKey(key);
    if (image) cache->addImage(image, key);
    SendBroadCastGameEvent(GAME_EVENT_ID::SUCCESS_LOAD_IMAGE, name.c_str());
}

void CommonFunction::updateDeviceInfo(const char* json) {
    if (!json) {
        engine::log("CommonFunction::updateDeviceInfo: no text; the device description stays");
        return;
    }
    Json::CharReaderBuilder builder;
    builder["allowComments"] = true;
    Json::Value root;
    std::string errors;
    std::istringstream in(json);
    // Valid JSON is not enough: "[1]" parses but is refused because its root is an array.
    if (!Json::parseFromStream(builder, in, &root, &errors) || !root.isObject()) {
        engine::log("CommonFunction::updateDeviceInfo: not a JSON object; the device description stays");
        return;
    }
    // Stored before the hand-over, so a receiver installed later gets the same text.
    _deviceInfoJson = json;
    if (_deviceInfoReceiver) _deviceInfoReceiver(_deviceInfoJson);
}

void CommonFunction::setDeviceInfoReceiver(std::function<void(const std::string& json)> receiver) {
    _deviceInfoReceiver = std::move(receiver);
    if (_deviceInfoReceiver && !_deviceInfoJson.empty()) _deviceInfoReceiver(_deviceInfoJson);
}

void CommonFunction::setToastPresenter(std::function<void(const std::string& text)> presenter) {
    _toastPresenter = std::move(presenter);
}

void CommonFunction::showToast(const std::string& text) {
    if (_toastPresenter)
        _toastPresenter(text);
    else
        engine::log("CommonFunction::showToast %s", text.c_str());
}

void CommonFunction::reset() {
    _listPendingEvents.clear();
    // Also ends a delivery in progress, since the loop in deliverQueued tests this flag before
    // each event.
    _isPending = true;
    _isDelivering = false;
    _deviceInfoJson.clear();
    _deviceInfoReceiver = nullptr;
    _toastPresenter = nullptr;
}
