#pragma once
// The body of a server answer: a status (0 is success, 1 and 2 carry a message to show), the message
// and the data, which may hold a maintenance notice or the link of a required update. Only an object
// whose status reads as the number 0 (or that has no status) is a success.

#include <string>

#include "services/IJsonSerializable.h"

class ResponseData : public IJsonSerializable {
public:
    // The error code of an answer that is not an object, or whose status is not a whole number.
    static constexpr int UNREADABLE_STATUS = -1;

    void Serialize(Json::Value& root) override;
    void Deserialize(Json::Value& root) override;

    bool isSuccess() const { return _errorCode == 0; }
    int getErrorCode() const { return _errorCode; }
    const std::string& getErrorMessage() const { return _message; }
    const std::string& getDisplayErrorMessage() const { return _message; }
    // The text of "data" when it is a string, else the styled text of whatever it holds.
    const std::string& getDataContent() const { return _data; }

    bool isNeedForceUpdate() const { return _message == "game_out_date"; }
    bool isMaintainance() const;
    std::string getMaintainanceMessage() const;
    std::string getForceUpdateAppLink() const;

private:
    static bool readStatus(const Json::Value& status, int& out);

    int _errorCode = 0;
    std::string _message;
    std::string _data;
};
