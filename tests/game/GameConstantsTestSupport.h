/*
 * Takes a copy of the settings on construction and writes the copies back on destruction, so the
 * lifetime of one object marks the span in which a test may change them. The object must exist
 * before the first change, since whatever it finds at construction is what it restores. Guards
 * that nest unwind in reverse order, the outermost having the last word.
 */
#pragma once
// The game's global configuration (CommonConstant's settable members), saved when a test starts and
// put back when it ends, so that a test that launches the game or builds levels leaves nothing behind
// for whichever test runs next, in any order.

#include "frame/CommonConstant.h"

namespace gametest {

class SavedGameConstants {
public:
    // Only reads the globals: a test starts with the values already in force, not with defaults.
    SavedGameConstants()
        : _unitSize(CommonConstant::UNIT_SIZE),
          _ratio(CommonConstant::ABSOLUTION_RATIO),
          _scaleFactor(CommonConstant::scaleFactor),
          _baseSpeed(CommonConstant::BASE_SPEED),
          _firingTime(CommonConstant::FIRING_TIME),
          _targetDeviceType(CommonConstant::targetDeviceType),
          _isIphone5(CommonConstant::isIphone5),
          _isTestVersion(CommonConstant::isTestVersion),
          _isShowDebugInfo(CommonConstant::isShowDebugInfo),
          _isAutoRestart(CommonConstant::isAutoRestart),
          _isAutoNext(CommonConstant::isAutoNext),
          _currentLevel(CommonConstant::currentLevel),
          _isEndGame(CommonConstant::isEndGame),
          _isDeadBack(CommonConstant::isDeadBack),
          _isSoundOn(CommonConstant::isSoundOn),
          _isMusicOn(CommonConstant::isMusicOn) {}
    // Runs also when a failed ASSERT leaves the test early. If isSoundOn was true at construction
    // and the test set it to false, it is true again here. A further setting needs a field, an
    // initializer and an assignment here; without the last it compiles but stays changed.
    ~SavedGameConstants() {
        CommonConstant::UNIT_SIZE = _unitSize;
        CommonConstant::ABSOLUTION_RATIO = _ratio;
        CommonConstant::scaleFactor = _scaleFactor;
        CommonConstant::BASE_SPEED = _baseSpeed;
        CommonConstant::FIRING_TIME = _firingTime;
        CommonConstant::targetDeviceType = _targetDeviceType;
        CommonConstant::isIphone5 = _isIphone5;
        CommonConstant::isTestVersion = _isTestVersion;
        CommonConstant::isShowDebugInfo = _isShowDebugInfo;
        CommonConstant::isAutoRestart = _isAutoRestart;
        CommonConstant::isAutoNext = _isAutoNext;
        CommonConstant::currentLevel = _currentLevel;
        CommonConstant::isEndGame = _isEndGame;
        CommonConstant::isDeadBack = _isDeadBack;
        CommonConstant::isSoundOn = _isSoundOn;
        CommonConstant::isMusicOn = _isMusicOn;
    }
    // A copy would write the same old values back a second time when it died, undoing changes made
    // in between.
    SavedGameConstants(const SavedGameConstants&) = delete;
    SavedGameConstants& operator=(const SavedGameConstants&) = delete;

private:
    engine::Size _unitSize;
    engine::Size _ratio;
    float _scaleFactor;
    engine::Vec2 _baseSpeed;
    float _firingTime;
    int _targetDeviceType;
    bool _isIphone5;
    bool _isTestVersion;
    bool _isShowDebugInfo;
    bool _isAutoRestart;
    bool _isAutoNext;
    int _currentLevel;
    bool _isEndGame;
    bool _isDeadBack;
    bool _isSoundOn;
    bool _isMusicOn;
};

}  // namespace gametest
