#include "services/ResponseData.h"

#include <json/json.h>

#include "services/CJsonSerializer.h"

namespace {

// "data" read as JSON, when it is not empty and parses.
bool parseData(const std::string& data, Json::Value& out) {
    return !data.empty() && CJsonSerializer::parse(data, out);
}

}  // namespace

void ResponseData::Serialize(Json::Value&) {}

void ResponseData::Deserialize(Json::Value& root) {
    _errorCode = CJsonSerializer::readInt(root, "status", 0);
    _message = CJsonSerializer::readString(root, "message", "");
    const Json::Value data = root.isObject() ? root.get("data", Json::Value()) : Json::Value();
    _data = data.isString() ? data.asString() : CJsonSerializer::styled(data);
}

bool ResponseData::isMaintainance() const {
    Json::Value data;
    return parseData(_data, data) && CJsonSerializer::readBool(data, "isMaintain", false);
}

std::string ResponseData::getMaintainanceMessage() const {
    Json::Value data;
    if (parseData(_data, data)) {
        std::string message = CJsonSerializer::readString(data, "message", "");
        if (!message.empty()) return message;
    }
    return "Hệ thống đang bảo trì. Xin bạn vui lòng hãy quay lại sau ít phút.";
}

std::string ResponseData::getForceUpdateAppLink() const {
    Json::Value data;
    return parseData(_data, data) ? CJsonSerializer::readString(data, "download", "") : "";
}
