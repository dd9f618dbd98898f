#pragma once
// Holder of the application frame's global state: the scene layer on screen, the banner the
// platform's advertisement covers, and when the remote configuration was last fetched.

#include <cstdint>

class GameBaseLayer;

class GlobalConstant {
public:
    // The scene layer that is on screen; null at launch.
    static GameBaseLayer* curGameLayer;
    // Height in design units covered by the platform's banner advertisement (0 without one).
    static float bannerHeight;
    // Time stamp (seconds) of the last remote configuration received; 0 before the first.
    static int64_t lastSuccessGetRemoteConfig;
    // The remote configuration is asked for again after this many seconds: 12 hours.
    static constexpr int SCHEDULE_RELOAD_REMOTE_CONFIG = 43200;
    // Sound switch of the frame's own sounds.
    static bool isSoundOn;

    // ---- server requests (services) -------------------------------------------------------------
    // True when path is one of the server paths whose failures are never shown (ServerRequest's
    // LIST_MUTE_API); false for a null path.
    static bool checkIsMuteApi(const char* path);

    // ---- the scene base layer -------------------------------------------------------------------
    // A rewarded video can be shown (the platform said so last).
    static bool isRewardedVideoReady;
    // The player is signed in to the platform's games service.
    static bool isAuthenticatePlayer;
};
