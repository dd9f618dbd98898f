#pragma once
// One promoted app of the remote configuration: its name, picture and store link. The picture link
// is relative to the list's base URL, which the record is given when it is built.

#include <string>

namespace Json {
class Value;
}

class AppInfo {
public:
    explicit AppInfo(const std::string& baseUrl = "") : _baseUrl(baseUrl) {}

    void Deserialize(Json::Value& root);

    const std::string& getBaseUrl() const { return _baseUrl; }
    const std::string& getAppName() const { return _appName; }
    std::string getImageLink() const { return _baseUrl + _imageLink; }
    const std::string& getAppLink() const { return _appLink; }
    const std::string& getLanguage() const { return _language; }
    bool isVietNameseApp() const;

private:
    std::string _baseUrl;
    std::string _appName;
    std::string _imageLink;
    std::string _appLink;
    std::string _language;
};
