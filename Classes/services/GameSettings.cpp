#include "services/GameSettings.h"

#include "engine/base/Log.h"
#include "services/BuildSettings.h"
#include "services/CJsonSerializer.h"

GameSettings::GameSettings() : _fanPageId(BuildSettings::getFanPageId()) {}

void GameSettings::Serialize(Json::Value&) {}

void GameSettings::Deserialize(Json::Value& root) {
    _interstitialAdCounter = CJsonSerializer::readInt(root, "interstitialAdCounter", 2);
    // The level-passed screen divides the level count by this; a counter below 1 would divide by
    // zero or never match, so it falls back to the default.
    if (_interstitialAdCounter < 1) {
        engine::log("GameSettings::Deserialize: interstitialAdCounter %d is below 1; 2 is used",
                    _interstitialAdCounter);
        _interstitialAdCounter = 2;
    }
    _interstitialAdPlus = CJsonSerializer::readBool(root, "interstitialAdPlus", false);
    _showPromotionAppRatio = CJsonSerializer::readFloat(root, "showPromotionAppRatio", 1.5f);
    _maxProAppsOnPage = CJsonSerializer::readInt(root, "maxProAppOnPage", 3);
    _fanPageId = CJsonSerializer::readString(root, "fanPageId", BuildSettings::getFanPageId());
}
