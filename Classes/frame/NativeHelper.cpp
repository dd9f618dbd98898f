/*
 * Forwards each platform request to the one installed backend, held in a file-local pointer that
 * all operations share. An operation asks backendFor for the pointer, which logs the operation's
 * name when there is none, and calls through only if it got one. A request made before setBackend
 * is therefore dropped, not queued, and has to be repeated by its caller.
 */
#include "frame/NativeHelper.h"

#include "engine/base/Log.h"
#include "frame/NativeBackend.h"

namespace {
NativeBackend* gBackend = nullptr;

// The backend, or null with a log line: a build without platform services just goes on.
NativeBackend* backendFor(const char* operation) {
    if (!gBackend) engine::log("NativeHelper::%s: no platform backend", operation);
    return gBackend;
}
}  // namespace

void NativeHelper::setBackend(NativeBackend* backend) {
    // Only the pointer changes: the previous backend is neither told nor deleted, and null turns
    // later requests into log lines.
    gBackend = backend;
}

NativeBackend* NativeHelper::getBackend() {
    // Read without the log line, so asking whether a backend is present leaves no trace.
    return gBackend;
}

void NativeHelper::openURL(const std::string& url) {
    if (auto* b = backendFor("openURL")) b->openURL(url);
}

void NativeHelper::showRateApp(const std::string& text) {
    if (auto* b = backendFor("showRateApp")) b->showRateApp(text);
}

void NativeHelper::shareAppLinkOnFaceBook(const std::string& /*text*/) {
    if (auto* b = backendFor("shareAppLinkOnFaceBook")) b->shareAppLinkOnFaceBook();
}

void NativeHelper::requestGetGameData(const std::string& key) {
    // Returns nothing even when the request was dropped, so a caller waiting for the answer cannot
    // tell from here that none will come.
    if (auto* b = backendFor("requestGetGameData")) b->requestGetGameData(key);
}

void NativeHelper::saveEncryptGameData(const std::string& key, const std::string& data) {
    if (auto* b = backendFor("saveEncryptGameData")) b->saveEncryptGameData(key, data);
}

void NativeHelper::keepUnreadableGameData(const std::string& key) {
    if (auto* b = backendFor("keepUnreadableGameData")) b->keepUnreadableGameData(key);
}

void NativeHelper::saveRemoteToken() {
    if (auto* b = backendFor("saveRemoteToken")) b->saveRemoteToken();
}

void NativeHelper::requestRemoteConfig() {
    if (auto* b = backendFor("requestRemoteConfig")) b->requestRemoteConfig();
}

void NativeHelper::showInterstitialAds() {
    if (auto* b = backendFor("showInterstitialAds")) b->showInterstitialAds();
}

void NativeHelper::checkForInterstitialShowStatus(bool flag) {
    if (auto* b = backendFor("checkForInterstitialShowStatus")) b->checkForInterstitialShowStatus(flag);
}

void NativeHelper::showRewardedVideo() {
    if (auto* b = backendFor("showRewardedVideo")) b->showRewardedVideo();
}

void NativeHelper::submitScore(int board, float score) {
    if (auto* b = backendFor("submitScore")) b->submitScore(board, score);
}

void NativeHelper::showLeaderBoard(int board) {
    if (auto* b = backendFor("showLeaderBoard")) b->showLeaderBoard(board);
}

void NativeHelper::loadImageFromUrl(const std::string& url) {
    if (auto* b = backendFor("loadImageFromUrl")) b->loadImageFromUrl(url);
}

void NativeHelper::sendGoogleAnalyticsEvent(const std::string& category, const std::string& action,
                                            const std::string& label, int64_t value) {
    if (auto* b = backendFor("sendGoogleAnalyticsEvent"))
        b->sendGoogleAnalyticsEvent(category, action, label, value);
}

void NativeHelper::trackUserClickedButton(const std::string& name, int64_t value) {
    // Goes through the general event call, so a missing backend is logged under that name. The
    // name "play" with value 1 is sent as "play", "play", "play", 1.
    sendGoogleAnalyticsEvent(name, name, name, value);
}
