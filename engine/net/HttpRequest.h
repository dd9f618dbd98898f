#pragma once
// One HTTP exchange the game asks for: method, URL, headers, body and who to tell when it is over.
// Build it on the engine thread and do not change it after HttpClient::send(); the client's worker
// reads it while the transfer runs.

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

class HttpClient;
class HttpResponse;

class HttpRequest : public Ref {
public:
    enum class Type { GET, POST, PUT, DELETE };
    // Runs on the engine thread once the exchange is over. This client always passes a response
    // (with code -1 when nothing came back), though callers written for other clients check it.
    using ResponseCallback = std::function<void(HttpClient* client, HttpResponse* response)>;

    HttpRequest() = default;
    ~HttpRequest() override;

    void setRequestType(Type type) { _type = type; }
    Type getRequestType() const { return _type; }
    static const char* typeName(Type type);

    void setUrl(const std::string& url) { _url = url; }
    const std::string& getUrl() const { return _url; }

    // A free label the callback uses to tell its requests apart.
    void setTag(const std::string& tag) { _tag = tag; }
    const std::string& getTag() const { return _tag; }

    // Each entry is one "Name: value" line.
    void setHeaders(const std::vector<std::string>& headers) { _headers = headers; }
    const std::vector<std::string>& getHeaders() const { return _headers; }

    // The body is copied, so the caller's buffer may go right after.
    void setRequestData(const char* data, size_t length);
    const char* getRequestData() const { return _data.empty() ? nullptr : _data.data(); }
    size_t getRequestDataSize() const { return _data.size(); }

    // Redirects are not followed unless asked for, so a request never lands somewhere unexpected.
    void setFollowRedirects(bool follow) { _followRedirects = follow; }
    bool getFollowRedirects() const { return _followRedirects; }

    void setResponseCallback(ResponseCallback callback);
    // `target` (typically the object whose member the callback calls) is retained until the
    // callback has run, so it cannot be destroyed while the answer is on its way.
    void setResponseCallback(Ref* target, ResponseCallback callback);
    const ResponseCallback& getResponseCallback() const { return _callback; }
    Ref* getTarget() const { return _target; }
    // Releases the target; the client calls it once the callback has run.
    void releaseTarget();

private:
    Type _type = Type::GET;
    std::string _url;
    std::string _tag;
    std::vector<std::string> _headers;
    std::vector<char> _data;
    bool _followRedirects = false;
    ResponseCallback _callback;
    Ref* _target = nullptr;  // retained
};

}  // namespace engine
