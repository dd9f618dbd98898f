#include "services/CJsonSerializer.h"

#include <exception>

#include "engine/base/Log.h"

bool CJsonSerializer::Deserialize(IJsonSerializable* record, const std::string& text) {
    if (record == nullptr) return false;
    Json::Value root;
    if (!parse(text, root)) return false;
    record->Deserialize(root);
    return true;
}

bool CJsonSerializer::Serialize(IJsonSerializable* record, std::string& out) {
    if (record == nullptr) return false;
    Json::Value root;
    record->Serialize(root);
    out = styled(root);
    return true;
}

bool CJsonSerializer::parse(const std::string& text, Json::Value& out) {
    Json::Value root;
    try {
        Json::Reader reader(Json::Features::all());
        if (!reader.parse(text, root, false)) {
            engine::log("CJsonSerializer::parse: not JSON: %s", reader.getFormattedErrorMessages().c_str());
            return false;
        }
    } catch (const std::exception& error) {
        // The reader gives up on nesting deeper than its limit by throwing.
        engine::log("CJsonSerializer::parse: not JSON: %s", error.what());
        return false;
    }
    out.swap(root);
    return true;
}

std::string CJsonSerializer::styled(const Json::Value& value) {
    Json::StyledWriter writer;
    return writer.write(value);
}

bool CJsonSerializer::hasMember(const Json::Value& root, const char* key) {
    if (!root.isObject()) return false;
    const Json::Value* member = root.find(key, key + std::char_traits<char>::length(key));
    return member != nullptr && !member->isNull();
}

namespace {

// The member when it is present, not null and converts to `type`; null otherwise (a wrong type is
// logged, an absent member is simply the default).
const Json::Value* convertible(const Json::Value& root, const char* key, Json::ValueType type) {
    if (!CJsonSerializer::hasMember(root, key)) return nullptr;
    const Json::Value* member = root.find(key, key + std::char_traits<char>::length(key));
    // The library's own rules: arrays and objects convert to nothing else, a string to no number, a
    // number to int only when it is whole and in range.
    if (!member->isConvertibleTo(type)) {
        engine::log("CJsonSerializer: \"%s\" has a type that does not convert; the default is kept", key);
        return nullptr;
    }
    return member;
}

}  // namespace

std::string CJsonSerializer::readString(const Json::Value& root, const char* key,
                                        const std::string& fallback) {
    const Json::Value* member = convertible(root, key, Json::stringValue);
    return member == nullptr ? fallback : member->asString();
}

int CJsonSerializer::readInt(const Json::Value& root, const char* key, int fallback) {
    const Json::Value* member = convertible(root, key, Json::intValue);
    return member == nullptr ? fallback : member->asInt();
}

float CJsonSerializer::readFloat(const Json::Value& root, const char* key, float fallback) {
    const Json::Value* member = convertible(root, key, Json::realValue);
    return member == nullptr ? fallback : member->asFloat();
}

bool CJsonSerializer::readBool(const Json::Value& root, const char* key, bool fallback) {
    const Json::Value* member = convertible(root, key, Json::booleanValue);
    return member == nullptr ? fallback : member->asBool();
}
