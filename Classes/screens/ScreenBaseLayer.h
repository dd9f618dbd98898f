#pragma once
// The base of the screens that hear the platform but play no level: the menu and the level-passed
// and level-failed screens. The answers about advertisements and rewarded videos are the play
// scene's business; one that reaches these screens (late, repeated, or never asked for by them) is
// ignored with a log line naming the screen, so it can neither restart nor pass a level from here.

#include <string>

#include "frame/GameBaseLayer.h"

class ScreenBaseLayer : public GameBaseLayer {
public:
    void onReceivedGameData(const std::string& text) override;
    void onReadyShowInterstitial() override;
    void onNotReadyShowInterstitial() override;
    void onCloseInterstitial() override;
    void onStartPlayingRewardedVideo() override;
    void onReceivedRewardWatchVideo(const std::string& text) override;
    void onCloseRewardWatchVideo() override;
    void onFailToShowWatchVideo() override;

protected:
    ScreenBaseLayer() = default;
    // The class name the log lines give.
    virtual const char* screenName() const = 0;

private:
    void ignore(const char* event) const;
};
