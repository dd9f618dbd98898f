/*
 * Sends the push token to the game's server and sorts answers into success, a message for the
 * player or silence. requestUpdateToken tags the request with its path, and the handling later
 * uses that tag to look up muting and to choose the success action. An answer passes two stages:
 * validateHttpResponse judges the HTTP result, then onHttpRequestCompleted judges the status
 * inside the body, read as ResponseData. The methods keep no state between calls; whatever reaches
 * the screen goes through the ServerResponseHandler passed in.
 */
#include "services/ServerRequest.h"

#include <json/json.h>
#include <openssl/evp.h>

#include <memory>

#include "engine/base/Log.h"
#include "engine/net/HttpClient.h"
#include "engine/net/HttpResponse.h"
#include "services/BuildSettings.h"
#include "services/CJsonSerializer.h"
#include "services/DeviceInfo.h"
#include "services/ResponseData.h"
#include "services/ServiceHost.h"

// Entries are compared with the whole request tag, so each must equal the path exactly, leading
// slash included.
const std::vector<std::string> ServerRequest::LIST_MUTE_API = {
    "/checkDailyBonus", "/updateRemoteToken", "/getFbFriendScores", "/getFbFriendScoresForLevel"};

std::string ServerRequest::getApiLink(const std::string& path,
                                      const std::map<std::string, std::string>* params) {
    std::string link = BuildSettings::getServerBaseUrl() + path;
    if (params != nullptr && !params->empty()) {
        // Only the first pair gets "?": the path "/a" with x=1 and y=2 ends as "/a?x=1&y=2".
        const char* separator = "?";
        for (const auto& [key, value] : *params) {
            link += separator + key + "=" + value;
            separator = "&";
        }
    }
    return link;
}

std::string ServerRequest::md5Hex(const std::string& bytes) {
    // The smart pointer frees the context on each return path, including the failure below.
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // The steps run in order and stop at the first failure; OpenSSL reports success as 1. The last
    // step sets length, 16 for MD5, although the buffer has room for the largest digest.
    if (!context || EVP_DigestInit_ex(context.get(), EVP_md5(), nullptr) != 1 ||
        EVP_DigestUpdate(context.get(), bytes.data(), bytes.size()) != 1 ||
        EVP_DigestFinal_ex(context.get(), digest, &length) != 1) {
        engine::log("GameUtils::getCheckSum: MD5 is not available");
        return "";
    }
    static const char kHex[] = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < length; ++i) {
        // The high four bits come first, so the byte 0xA7 becomes "a7".
        hex += kHex[digest[i] >> 4];
        hex += kHex[digest[i] & 0x0F];
    }
    return hex;
}

std::string ServerRequest::getCheckSum(const std::string& text) {
    return md5Hex(BuildSettings::getChecksumSalt() + text);
}

bool ServerRequest::checkIsMuteApi(const char* path) {
    if (path == nullptr) return false;
    for (const std::string& muted : LIST_MUTE_API)
        if (muted == path) return true;
    return false;
}

void ServerRequest::requestUpdateToken(engine::Ref* target, engine::HttpRequest::ResponseCallback callback,
                                       const std::string& token) {
    const DeviceInfo* device = ServiceHost::get()->getDeviceInfo();
    if (device == nullptr || device->getDeviceId().empty()) return;
    if (!BuildSettings::ensureLoaded()) {
        engine::log("GameBaseLayer::requestUpdateToken: no build settings; the token is not sent");
        return;
    }
    const std::string& deviceId = device->getDeviceId();
    Json::Value body(Json::objectValue);
    body["uuid"] = deviceId;
    body["token"] = token;
    // The digest input is the salt, the identifier and the token, in that order and without
    // separators; another order would give another checksum.
    body["checksum"] = getCheckSum(deviceId + token);
    const std::string text = CJsonSerializer::styled(body);

    auto* request = new engine::HttpRequest();
    request->setRequestType(engine::HttpRequest::Type::POST);
    request->setUrl(getApiLink(PATH_UPDATE_REMOTE_TOKEN));
    // The tag is the bare path without the base URL, as LIST_MUTE_API and onHttpRequestCompleted
    // compare it.
    request->setTag(PATH_UPDATE_REMOTE_TOKEN);
    request->setResponseCallback(target, std::move(callback));
    request->setHeaders({"Content-Type: application/json; charset=utf-8"});
    request->setRequestData(text.data(), text.size());
    engine::HttpClient::getInstance()->send(request);
    // Gives up the reference that came with new, so the request must not be touched here
    // afterwards.
    request->release();
}

bool ServerRequest::validateHttpResponse(ServerResponseHandler& layer, engine::HttpResponse* response) {
    if (response == nullptr) {
        engine::log("unknown error");
        layer.showPopUpMessage("Information", "Unknown Error");
        return false;
    }
    const engine::HttpRequest* request = response->getHttpRequest();
    // An answer without its request cannot be matched to a path and counts as not muted.
    const bool muted = request != nullptr && checkIsMuteApi(request->getTag().c_str());
    const long code = response->getResponseCode();
    if (response->isSucceed()) {
        // Only 200 passes. Another success code, such as 204, falls through to the unknown error
        // branch.
        if (code == 200) return true;
        if (code >= 400 && code <= 499) {
            engine::log("4xx: Client Error – yêu cầu sai cú pháp hoặc không thỏa đáng");
            if (!muted) layer.showPopUpMessage("Information", "System Error");
        } else if (code >= 500 && code <= 599) {
            engine::log("5xx: Server Error – máy chủ gặp lỗi");
            if (!muted) layer.showPopUpMessage("Information", "System Error");
        } else if (!muted) {
            engine::log("unknown error");
            layer.showPopUpMessage("Information", "Unknown Error");
        }
        return false;
    }
    if (code == -1) {
        engine::log("request timeout + turn off wi-fi + wrong server ip address, server turn off");
        if (!muted)
            layer.showPopUpMessage("Network Error",
                                   "Lost Connection, please check your network and try again later.");
    } else if (!muted) {
        engine::log("unknown error");
        layer.showPopUpMessage("Information", "Unknown Error");
    }
    return false;
}

void ServerRequest::onHttpRequestCompleted(ServerResponseHandler& layer, engine::HttpClient*,
                                           engine::HttpResponse* response) {
    // Comes before the checks so that the indicator also goes away for failed answers.
    layer.closeLoadingIndicator();
    if (!validateHttpResponse(layer, response)) return;
    // The response is not null here, as validateHttpResponse refuses null. Its request may be, and
    // the empty path then matches neither the muted list nor the token path.
    const std::string path =
        response->getHttpRequest() != nullptr ? response->getHttpRequest()->getTag() : "";
    const bool muted = checkIsMuteApi(path.c_str());
    const std::string body = response->getResponseDataString();
    engine::log("response data : %s", body.c_str());
    ResponseData data;
    if (CJsonSerializer::Deserialize(&data, body)) {
        if (data.isSuccess()) {
            if (path == PATH_UPDATE_REMOTE_TOKEN) layer.onSuccessUpdateRemoteToken();
            return;
        }
        if (muted) return;
        // Code 1 shows the server's message and leads back to the menu, while 2 only shows it.
        // Other codes, including UNREADABLE_STATUS (-1), show a fixed text in place of the
        // server's.
        switch (data.getErrorCode()) {
            case 1:
                layer.showPopUpMessageBackToMenu("Information", data.getDisplayErrorMessage());
                break;
            case 2:
                layer.showPopUpMessage("Information", data.getDisplayErrorMessage());
                break;
            default:
                layer.showSystemErrorAndBackToMenu("Unknown Error");
                break;
        }
        return;
    }
    // Reached only when the body could not be read as ResponseData; an empty message is replaced
    // so that the box is not blank.
    if (!muted) {
        const std::string& message = data.getDisplayErrorMessage();
        layer.showPopUpMessage("Information", message.empty() ? "System Error" : message);
    }
}
