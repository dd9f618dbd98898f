/*
 * Gives the game's shared settings their storage and starting values, and derives the map ratio
 * and device scale together from one grid unit.
 */
#include "frame/CommonConstant.h"

engine::Size CommonConstant::UNIT_SIZE{0.0f, 0.0f};
engine::Size CommonConstant::ABSOLUTION_RATIO{1.0f, 1.0f};
float CommonConstant::scaleFactor = 1.0f;
engine::Vec2 CommonConstant::BASE_SPEED{0.0f, 0.0f};
float CommonConstant::FIRING_TIME = 0.0f;

void CommonConstant::applyUnitSize(const engine::Size& unitSize) {
    UNIT_SIZE = unitSize;
    // A 33-point unit gives 33 / 73, about 0.45, here and 33 / 30 = 1.1 below.
    scaleFactor = unitSize.height / UNIT_SIZE_IPAD.height;
    ABSOLUTION_RATIO = engine::Size(unitSize.width / TILED_SIZE.width, unitSize.height / TILED_SIZE.height);
}

int CommonConstant::targetDeviceType = 0;
bool CommonConstant::isIphone5 = false;
bool CommonConstant::isTestVersion = false;
bool CommonConstant::isShowDebugInfo = false;
bool CommonConstant::isAutoRestart = false;
bool CommonConstant::isAutoNext = false;
int CommonConstant::currentLevel = 0;
bool CommonConstant::isEndGame = false;
bool CommonConstant::isDeadBack = false;
// Launch overwrites both switches from the store, where a missing key also means on.
bool CommonConstant::isSoundOn = true;
bool CommonConstant::isMusicOn = true;
engine::Layer* CommonConstant::currentSceneLayer = nullptr;
