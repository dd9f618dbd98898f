/*
 * Fills a promoted app's record from JSON, with an empty string for a member that is absent or
 * does not convert, and tests its language code.
 */
#include "services/AppInfo.h"

#include "services/CJsonSerializer.h"
#include "services/TextCase.h"

void AppInfo::Deserialize(Json::Value& root) {
    _appName = CJsonSerializer::readString(root, "appName", "");
    _imageLink = CJsonSerializer::readString(root, "imageLink", "");
    _appLink = CJsonSerializer::readString(root, "appLink", "");
    _language = CJsonSerializer::readString(root, "language", "");
}

bool AppInfo::isVietNameseApp() const {
    return isVietnameseCode(_language);
}
