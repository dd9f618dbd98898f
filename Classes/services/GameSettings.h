#pragma once
// The remote game settings: how often full-screen advertisements come, the promoted-apps panel and
// the fan page. Read from the remote configuration; built from an empty value it holds the defaults.

#include <string>

#include "services/IJsonSerializable.h"

class GameSettings : public IJsonSerializable {
public:
    GameSettings();

    void Serialize(Json::Value& root) override;
    void Deserialize(Json::Value& root) override;

    int getInterstitialAdCounter() const { return _interstitialAdCounter; }
    bool isShowInterstitialPlus() const { return _interstitialAdPlus; }
    float getShowPromotionAppRatio() const { return _showPromotionAppRatio; }
    int getMaxProAppsOnPage() const { return _maxProAppsOnPage; }
    const std::string& getFanpageId() const { return _fanPageId; }

private:
    int _interstitialAdCounter = 2;
    bool _interstitialAdPlus = false;
    float _showPromotionAppRatio = 1.5f;
    int _maxProAppsOnPage = 3;
    std::string _fanPageId;
};
