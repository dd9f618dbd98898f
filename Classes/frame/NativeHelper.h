#pragma once
// The game's only way down to the platform's services. Every operation hands its call to the backend
// that the front end installed at start-up (the JNI backend calling games/core/CoreActivity on a
// phone, the desktop host on a computer); with none installed it does nothing. Called on the engine
// thread; answers arrive later as game events (CommonFunction).

#include <cstdint>
#include <string>

class NativeBackend;

class NativeHelper {
public:
    // Not owned: the front end keeps the backend alive while the game runs and installs null before
    // it goes.
    static void setBackend(NativeBackend* backend);
    static NativeBackend* getBackend();

    static void openURL(const std::string& url);
    static void showRateApp(const std::string& text);
    // The text is not passed on: the platform shares the game's own link.
    static void shareAppLinkOnFaceBook(const std::string& text);
    static void requestGetGameData(const std::string& key);
    static void saveEncryptGameData(const std::string& key, const std::string& data);
    static void keepUnreadableGameData(const std::string& key);
    static void saveRemoteToken();
    static void requestRemoteConfig();
    static void showInterstitialAds();
    static void checkForInterstitialShowStatus(bool flag);
    static void showRewardedVideo();
    static void submitScore(int board, float score);
    static void showLeaderBoard(int board);
    static void loadImageFromUrl(const std::string& url);
    static void sendGoogleAnalyticsEvent(const std::string& category, const std::string& action,
                                         const std::string& label, int64_t value);
    // A button press or level result: the name is the category, action and label at once.
    static void trackUserClickedButton(const std::string& name, int64_t value);
};
