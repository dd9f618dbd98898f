/*
 * Gives the callbacks for advertisements, rewarded videos and saved progress a body that only logs
 * through ignore(), so a derived screen must override a callback to act on it.
 */
#include "screens/ScreenBaseLayer.h"

#include "engine/base/Log.h"

// screenName() is pure virtual, so the line names the derived screen.
void ScreenBaseLayer::ignore(const char* event) const {
    engine::log("%s: %s is not for this screen; ignored", screenName(), event);
}

// The text is dropped unread.
void ScreenBaseLayer::onReceivedGameData(const std::string&) {
    ignore("the saved progress");
}
void ScreenBaseLayer::onReadyShowInterstitial() {
    ignore("READY_SHOW_INTERSTITIAL");
}
void ScreenBaseLayer::onNotReadyShowInterstitial() {
    ignore("NOT_READY_SHOW_INTERSTITIAL");
}
void ScreenBaseLayer::onCloseInterstitial() {
    ignore("CLOSE_INTERSTITIAL");
}
void ScreenBaseLayer::onStartPlayingRewardedVideo() {
    ignore("START_PLAYING_REWARDED_VIDEO");
}
void ScreenBaseLayer::onReceivedRewardWatchVideo(const std::string&) {
    ignore("RECEIVED_REWARD_WATCH_VIDEO");
}
void ScreenBaseLayer::onCloseRewardWatchVideo() {
    ignore("CLOSE_REWARD_WATCH_VIDEO");
}
void ScreenBaseLayer::onFailToShowWatchVideo() {
    ignore("FAIL_TO_SHOW_WATCH_VIDEO");
}
