// The desktop host's remote_config.json: the host reads it and answers with the promoted apps and
// the game settings, and the game reads those answers as it does a phone's.

#include <cstdlib>

#include "FuzzSupport.h"
#include "engine/base/EngineThread.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListener.h"
#include "engine/scene/Director.h"
#include "frame/CommonConstant.h"
#include "frame/CommonFunction.h"
#include "frame/GameEventData.h"
#include "platform/desktop/DesktopHost.h"
#include "services/AppInfo.h"
#include "services/CJsonSerializer.h"
#include "services/GameSettings.h"

namespace {

int answers = 0;

void readAnswer(engine::EventCustom* event) {
    const auto* data = static_cast<const GameEventData*>(event->getUserData());
    ++answers;
    Json::Value root;
    if (!data->text || !CJsonSerializer::parse(data->text, root) || !root.isObject())
        std::abort();  // the host answers with an object, the defaults when the file is no good
    if (data->id == GAME_EVENT_ID::RECEIVED_GAME_SETTINGS) {
        GameSettings settings;
        settings.Deserialize(root);
        if (settings.getInterstitialAdCounter() < 1) std::abort();
    } else if (data->id == GAME_EVENT_ID::RECEIVED_PROMOTION_APPS) {
        const Json::Value& apps = root["listApps"];
        if (!apps.isArray()) return;
        for (Json::Value::ArrayIndex i = 0; i < apps.size(); ++i) {
            Json::Value element = apps[i];
            AppInfo app(CJsonSerializer::readString(root, "baseUrl", ""));
            app.Deserialize(element);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::setUpOnce();
    static desktop::DesktopHost* host = [] {
        auto* made = new desktop::DesktopHost(fuzzsupport::tempDir());
        engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(
            engine::EventListenerCustom::create(CommonConstant::GLOBAL_GAME_EVENT, readAnswer), 1);
        CommonFunction::SetEventReceiveState(false);  // a screen listens, as in the game
        return made;
    }();
    fuzzsupport::writeInput("remote_config.json", data, size);
    answers = 0;
    host->requestRemoteConfig();
    engine::drainEngineThreadQueue();
    if (answers != 2) std::abort();
    return 0;
}
