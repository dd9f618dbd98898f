/*
 * Fills a push message from its JSON object, with an empty string for each absent field, and
 * writes nothing back.
 */
#include "services/PushInfo.h"

#include "services/CJsonSerializer.h"

void PushInfo::Serialize(Json::Value&) {}

void PushInfo::Deserialize(Json::Value& root) {
    _messageId = CJsonSerializer::readString(root, "messageId", "");
    _title = CJsonSerializer::readString(root, "title", "");
    _body = CJsonSerializer::readString(root, "body", "");
    _data = CJsonSerializer::readString(root, "data", "");
}
