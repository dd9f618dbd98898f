#pragma once
// Shared set-up of the services tests: the engine test fixture with the test build settings
// (tests/fixtures/progress/config), and a host and a base-layer stand-in that record what the
// services asked of them.

#include <gtest/gtest.h>

#include <json/json.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/EngineTestSupport.h"
#include "engine/base/FileUtils.h"
#include "frame/CommonConstant.h"
#include "services/BuildSettings.h"
#include "services/CJsonSerializer.h"
#include "services/DeviceInfo.h"
#include "services/ServerRequest.h"
#include "services/ServiceHost.h"

namespace servicestest {

// The values of tests/fixtures/progress/config/build_settings.json.
constexpr const char* kProgressKey = "TestKeyPartOne-20chrtestKeyPart2/19chrs";
constexpr const char* kVerifyKey = "QuorridorMarker1";
constexpr const char* kSalt = "Salt#12chars";

// The host side as the services see it: a device description and a log of the calls.
class RecordingHost : public ServiceHost {
public:
    const DeviceInfo* getDeviceInfo() const override { return hasDevice ? &device : nullptr; }
    void saveEncryptGameData(const std::string& key, const std::string& data) override {
        saved.emplace_back(key, data);
        calls.push_back("save " + key);
    }
    void keepUnreadableGameData(const std::string& key) override { calls.push_back("keep " + key); }
    void saveRemoteToken() override { ++remoteTokenSaves; }

    // Gives the device the identifier `id` (as the host's device description would).
    void setDeviceId(const std::string& id) {
        Json::Value root(Json::objectValue);
        root["UID"] = id;
        device.Deserialize(root);
        hasDevice = true;
    }

    DeviceInfo device;
    bool hasDevice = false;
    std::vector<std::pair<std::string, std::string>> saved;
    std::vector<std::string> calls;  // "save <key>" and "keep <key>" in the order made
    int remoteTokenSaves = 0;
};

// What the base layer would show, one line per message: "title|text" or "back:title|text".
class RecordingLayer : public ServerResponseHandler {
public:
    explicit RecordingLayer(ServiceHost* host = nullptr) : _host(host) {}
    void closeLoadingIndicator() override { ++indicatorCloses; }
    void showPopUpMessage(const std::string& title, const std::string& message) override {
        shown.push_back(title + "|" + message);
    }
    void showPopUpMessageBackToMenu(const std::string& title, const std::string& message) override {
        shown.push_back("back:" + title + "|" + message);
    }
    void showSystemErrorAndBackToMenu(const std::string& message) override {
        shown.push_back("system:" + message);
    }
    void onSuccessUpdateRemoteToken() override {
        if (_host != nullptr) _host->saveRemoteToken();
    }

    std::vector<std::string> shown;
    int indicatorCloses = 0;

private:
    ServiceHost* _host;
};

class ServicesTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::FileUtils::getInstance()->setResourceRoot(std::string(QUORRIDOR_FIXTURES_DIR) + "/progress");
        BuildSettings::reset();
        ASSERT_TRUE(BuildSettings::load());
        ServiceHost::install(&host);
        CommonConstant::currentLevel = 0;
    }
    void TearDown() override {
        ServiceHost::install(nullptr);
        BuildSettings::reset();
        CommonConstant::currentLevel = 0;
        EngineTest::TearDown();
    }

    RecordingHost host;
};

}  // namespace servicestest
