#pragma once
// Drives an IJsonSerializable from or to JSON text, and the few JSON helpers every reader of the
// game's records shares: parsing with comments allowed, styled writing, and field reads that fall
// back to a default instead of throwing when a member is absent or of a type that does not convert.

#include <json/json.h>

#include <string>

#include "services/IJsonSerializable.h"

class CJsonSerializer {
public:
    // False for a null record; otherwise whether text parsed. Only parsed text reaches the record.
    static bool Deserialize(IJsonSerializable* record, const std::string& text);
    // False for a null record; otherwise the record writes into an empty value, styled into out.
    static bool Serialize(IJsonSerializable* record, std::string& out);

    // Parses with the library's reader, comments allowed. False (out untouched) when text is not JSON.
    static bool parse(const std::string& text, Json::Value& out);
    // The library's styled text of a value.
    static std::string styled(const Json::Value& value);

    // A member of an object converted with the library's conversions; `fallback` when root is not an
    // object, the member is absent or null, or its type does not convert (logged).
    static std::string readString(const Json::Value& root, const char* key, const std::string& fallback);
    static int readInt(const Json::Value& root, const char* key, int fallback);
    static float readFloat(const Json::Value& root, const char* key, float fallback);
    static bool readBool(const Json::Value& root, const char* key, bool fallback);
    // Whether root is an object holding key with a non-null value.
    static bool hasMember(const Json::Value& root, const char* key);
};
