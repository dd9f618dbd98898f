#include "frame/GlobalConstant.h"

GameBaseLayer* GlobalConstant::curGameLayer = nullptr;
float GlobalConstant::bannerHeight = 0.0f;
int64_t GlobalConstant::lastSuccessGetRemoteConfig = 0;
bool GlobalConstant::isSoundOn = true;
