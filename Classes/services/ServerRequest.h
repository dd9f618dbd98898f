#pragma once
// The game's own server: how a link and its salted checksum are formed, the one request the game
// makes (registering the device's push token) and the common handling of every answer, with the
// paths whose failures the player is never shown.
//
// The handling belongs to the scene base layer, which shows the messages; until that layer exists
// it reaches the screen through ServerResponseHandler, which the base layer implements.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/net/HttpRequest.h"

namespace engine {
class HttpClient;
class HttpResponse;
class Ref;
}  // namespace engine

// What the handling of an answer does on screen and towards the host.
class ServerResponseHandler {
public:
    virtual ~ServerResponseHandler() = default;
    // Removes the modal loading indicator (child tag 2000), if any.
    virtual void closeLoadingIndicator() = 0;
    // The standard message box with default buttons and no action.
    virtual void showPopUpMessage(const std::string& title, const std::string& message) = 0;
    // The standard message box whose OK runs onOKSystemErrorAndBackToMenu.
    virtual void showPopUpMessageBackToMenu(const std::string& title, const std::string& message) = 0;
    virtual void showSystemErrorAndBackToMenu(const std::string& message) = 0;
    // The server accepted the push token; the base layer tells the host (NativeHelper::saveRemoteToken).
    virtual void onSuccessUpdateRemoteToken() = 0;
};

class ServerRequest {
public:
    static constexpr const char* PATH_UPDATE_REMOTE_TOKEN = "/updateRemoteToken";
    // Paths whose failures are handled silently.
    static const std::vector<std::string> LIST_MUTE_API;

    // The build's base URL followed by path, then "?" and key=value pairs joined by "&" in key order
    // when params is given and not empty. Nothing is escaped: callers pass plain words.
    static std::string getApiLink(const std::string& path,
                                  const std::map<std::string, std::string>* params = nullptr);
    // MD5 (32 lowercase hex digits) of the build's salt followed by text.
    static std::string getCheckSum(const std::string& text);
    // MD5 of bytes as 32 lowercase hex digits; "" if the digest cannot be made (logged).
    static std::string md5Hex(const std::string& bytes);
    static bool checkIsMuteApi(const char* path);

    // Posts {"uuid", "token", "checksum"} to /updateRemoteToken; the answer goes to callback with
    // target kept alive until then. Nothing is sent before the device identifier is known.
    static void requestUpdateToken(engine::Ref* target, engine::HttpRequest::ResponseCallback callback,
                                   const std::string& token);
    // Whether an answer can be read; otherwise logs and shows what went wrong, unless muted.
    static bool validateHttpResponse(ServerResponseHandler& layer, engine::HttpResponse* response);
    static void onHttpRequestCompleted(ServerResponseHandler& layer, engine::HttpClient* client,
                                       engine::HttpResponse* response);
};
