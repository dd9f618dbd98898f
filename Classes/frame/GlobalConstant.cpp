/*
 * Gives the shared state its launch values: no layer on screen, no banner, sound on, and neither a
 * rewarded video nor a sign-in reported yet. The mute query goes to ServerRequest unchanged.
 */
#include "frame/GlobalConstant.h"

#include "services/ServerRequest.h"

GameBaseLayer* GlobalConstant::curGameLayer = nullptr;
float GlobalConstant::bannerHeight = 0.0f;
int64_t GlobalConstant::lastSuccessGetRemoteConfig = 0;
bool GlobalConstant::isSoundOn = true;

// ---- server requests (services) ---------------------------------------------------------------
bool GlobalConstant::checkIsMuteApi(const char* path) {
    return ServerRequest::checkIsMuteApi(path);
}

// ---- the scene base layer -----------------------------------------------------------------------
bool GlobalConstant::isRewardedVideoReady = false;
bool GlobalConstant::isAuthenticatePlayer = false;
