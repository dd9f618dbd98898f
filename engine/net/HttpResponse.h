#pragma once
// What came back for one HttpRequest. "Succeeded" means the exchange completed, whatever the
// status: a 404 or a 500 is a completed exchange and carries its code. The code is -1 when no
// answer came at all (time-out, no network, server unreachable), and then the error buffer says why.

#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/net/HttpRequest.h"

namespace engine {

class HttpResponse : public Ref {
public:
    // Retains `request` for as long as the response lives.
    explicit HttpResponse(HttpRequest* request);
    ~HttpResponse() override;

    HttpRequest* getHttpRequest() const { return _request; }

    void setSucceed(bool succeed) { _succeed = succeed; }
    bool isSucceed() const { return _succeed; }

    void setResponseCode(long code) { _responseCode = code; }
    long getResponseCode() const { return _responseCode; }

    std::vector<char>* getResponseData() { return &_data; }
    const std::vector<char>& responseData() const { return _data; }
    std::string getResponseDataString() const { return std::string(_data.begin(), _data.end()); }

    // The raw header lines of the answer, status line included, each ending in CR LF.
    std::vector<char>* getResponseHeader() { return &_header; }
    const std::vector<char>& responseHeader() const { return _header; }

    void setErrorBuffer(const std::string& error) { _error = error; }
    const char* getErrorBuffer() const { return _error.c_str(); }

private:
    HttpRequest* _request;  // retained
    bool _succeed = false;
    long _responseCode = -1;
    std::vector<char> _data;
    std::vector<char> _header;
    std::string _error;
};

}  // namespace engine
