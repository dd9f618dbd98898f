/*
 * Turns the device description into fields and answers the language and country questions from
 * them. A later description replaces the earlier one completely, apart from the token.
 */
#include "services/DeviceInfo.h"

#include "services/CJsonSerializer.h"
#include "services/TextCase.h"

// Leaves the value as it came, so CJsonSerializer::Serialize produces the text of a null value for
// this record.
void DeviceInfo::Serialize(Json::Value&) {}

// A null token counts as absent and keeps the stored one, as does one that does not convert; an
// empty string replaces it.
void DeviceInfo::Deserialize(Json::Value& root) {
    _platform = CJsonSerializer::readString(root, "platform", "");
    _deviceId = CJsonSerializer::readString(root, "UID", "");
    _appVersion = CJsonSerializer::readString(root, "appVer", "");
    _buildVersion = CJsonSerializer::readString(root, "buildVer", "");
    _osName = CJsonSerializer::readString(root, "os", "");
    _deviceName = CJsonSerializer::readString(root, "deviceName", "");
    _jailBroken = CJsonSerializer::readBool(root, "jailBroken", false);
    _language = CJsonSerializer::readString(root, "language", "");
    _country = CJsonSerializer::readString(root, "country", "");
    _timeZone = CJsonSerializer::readInt(root, "timeZone", 0);
    _bannerRatio = CJsonSerializer::readFloat(root, "bannerRatio", 0.0f);
    // The token also arrives on its own later, so a description without one keeps what we have.
    if (CJsonSerializer::hasMember(root, "token"))
        _token = CJsonSerializer::readString(root, "token", _token);
}

bool DeviceInfo::isVietNamese() const {
    return isVietnameseCode(_language);
}

// The country goes through the same test as the language, so a change to isVietnameseCode affects
// both answers.
bool DeviceInfo::liveInVietNam() const {
    return isVietnameseCode(_country);
}
