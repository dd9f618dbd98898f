#pragma once
// A record read from a JSON text of the Java side or the server. Reading keeps to the record's own
// defaults for absent keys; writing is part of the shape but no record of this game writes anything.

namespace Json {
class Value;
}

class IJsonSerializable {
public:
    virtual ~IJsonSerializable() = default;
    virtual void Serialize(Json::Value& root) = 0;
    virtual void Deserialize(Json::Value& root) = 0;
};
