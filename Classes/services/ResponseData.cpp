#include "services/ResponseData.h"

#include <json/json.h>

#include <string>

#include "engine/base/Log.h"
#include "services/CJsonSerializer.h"

namespace {

// "data" read as JSON, when it is not empty and parses.
bool parseData(const std::string& data, Json::Value& out) {
    return !data.empty() && CJsonSerializer::parse(data, out);
}

}  // namespace

void ResponseData::Serialize(Json::Value&) {}

// The status as the number it reads as: an integer, or text that is a whole number ("0", "-2").
// False for anything else (a fraction, a boolean, text with other characters, an array, an object).
bool ResponseData::readStatus(const Json::Value& status, int& out) {
    if (status.isString()) {
        const std::string text = status.asString();
        size_t i = (!text.empty() && (text[0] == '-' || text[0] == '+')) ? 1 : 0;
        if (i == text.size() || text.size() - i > 9) return false;  // nine digits always fit an int
        for (size_t k = i; k < text.size(); ++k)
            if (text[k] < '0' || text[k] > '9') return false;
        out = std::stoi(text);
        return true;
    }
    if (!status.isInt()) return false;  // also false for a fraction and for a boolean
    out = status.asInt();
    return true;
}

void ResponseData::Deserialize(Json::Value& root) {
    // Only an object whose status reads as 0 is a success; an object without a status keeps the
    // documented default of 0. Anything else is refused, so that a server answering "[]" or
    // {"status":"1"} never has a push token counted as registered.
    if (!root.isObject()) {
        engine::log("ResponseData: the answer is not a JSON object; it counts as an error");
        _errorCode = UNREADABLE_STATUS;
    } else if (!CJsonSerializer::hasMember(root, "status")) {
        _errorCode = 0;
    } else if (!readStatus(root["status"], _errorCode)) {
        Json::StreamWriterBuilder oneLine;
        oneLine["indentation"] = "";
        engine::log("ResponseData: the status %s is not a whole number; the answer counts as an error",
                    Json::writeString(oneLine, root["status"]).c_str());
        _errorCode = UNREADABLE_STATUS;
    }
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
