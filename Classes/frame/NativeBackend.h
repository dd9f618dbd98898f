#pragma once
// What the platform does for the game: the services that live on the phone's Java side (stores,
// advertisements, leaderboard, sharing, cloud copy of the progress, remote configuration). The front
// end installs one implementation at start-up through NativeHelper::setBackend: the JNI backend on a
// phone, the desktop host on a computer. No operation answers by its return value; answers come back
// later as game events through CommonFunction, on the engine thread.

#include <cstdint>
#include <string>

class NativeBackend {
public:
    virtual ~NativeBackend();

    virtual void openURL(const std::string& url) = 0;
    virtual void showRateApp(const std::string& text) = 0;
    virtual void shareAppLinkOnFaceBook() = 0;
    // Answer: RECEIVED_GAME_DATA with what was last stored under key (empty when nothing).
    virtual void requestGetGameData(const std::string& key) = 0;
    virtual void saveEncryptGameData(const std::string& key, const std::string& data) = 0;
    // The progress code found the document stored under key unreadable: it must survive the next
    // save under that key, in a place of its own that no later save overwrites.
    virtual void keepUnreadableGameData(const std::string& key) = 0;
    virtual void saveRemoteToken() = 0;
    // Answers: RECEIVED_PROMOTION_APPS, then RECEIVED_GAME_SETTINGS.
    virtual void requestRemoteConfig() = 0;
    // Answer: CLOSE_INTERSTITIAL once the advertisement is closed.
    virtual void showInterstitialAds() = 0;
    // Answer: READY_SHOW_INTERSTITIAL or NOT_READY_SHOW_INTERSTITIAL.
    virtual void checkForInterstitialShowStatus(bool flag) = 0;
    // Answers: START_PLAYING_REWARDED_VIDEO, RECEIVED_REWARD_WATCH_VIDEO and CLOSE_REWARD_WATCH_VIDEO,
    // or FAIL_TO_SHOW_WATCH_VIDEO.
    virtual void showRewardedVideo() = 0;
    virtual void submitScore(int board, float score) = 0;
    virtual void showLeaderBoard(int board) = 0;
    // Answer: the picture through CommonFunction::PushImageData, or FAIL_LOAD_IMAGE with the link.
    virtual void loadImageFromUrl(const std::string& url) = 0;
    virtual void sendGoogleAnalyticsEvent(const std::string& category, const std::string& action,
                                          const std::string& label, int64_t value) = 0;
};
