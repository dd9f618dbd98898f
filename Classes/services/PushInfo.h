#pragma once
// A push message that arrived while the game runs; only its body is shown to the player.

#include <string>

#include "services/IJsonSerializable.h"

class PushInfo : public IJsonSerializable {
public:
    void Serialize(Json::Value& root) override;
    void Deserialize(Json::Value& root) override;

    const std::string& getMessageId() const { return _messageId; }
    const std::string& getTitle() const { return _title; }
    const std::string& getBody() const { return _body; }
    const std::string& getData() const { return _data; }

private:
    std::string _messageId;
    std::string _title;
    std::string _body;
    std::string _data;
};
