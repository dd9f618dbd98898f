#pragma once
// The device description the Java side sends at start: identifier, versions, language and country,
// banner share of the screen and push token. The identifier binds the saved progress to this device
// and registers the push token with the server.

#include <string>

#include "services/IJsonSerializable.h"

class DeviceInfo : public IJsonSerializable {
public:
    void Serialize(Json::Value& root) override;
    // Every field takes its value or default; the push token only when "token" is present.
    void Deserialize(Json::Value& root) override;

    const std::string& getPlatform() const { return _platform; }
    const std::string& getDeviceId() const { return _deviceId; }
    const std::string& getAppVersion() const { return _appVersion; }
    const std::string& getBuildVersion() const { return _buildVersion; }
    const std::string& getOsName() const { return _osName; }
    const std::string& getDeviceName() const { return _deviceName; }
    bool isJailBroken() const { return _jailBroken; }
    const std::string& getLanguage() const { return _language; }
    const std::string& getCountry() const { return _country; }
    int getTimeZone() const { return _timeZone; }
    float getBannerRatio() const { return _bannerRatio; }
    const std::string& getRemotePushToken() const { return _token; }

    void updateRemotePushToken(const std::string& token) { _token = token; }
    void updateBannerRatio(float ratio) { _bannerRatio = ratio; }

    bool isVietNamese() const;
    bool liveInVietNam() const;

private:
    std::string _platform;
    std::string _deviceId;
    std::string _appVersion;
    std::string _buildVersion;
    std::string _osName;
    std::string _deviceName;
    bool _jailBroken = false;
    std::string _language;
    std::string _country;
    int _timeZone = 0;
    float _bannerRatio = 0.0f;
    std::string _token;
};
