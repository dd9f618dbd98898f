// A character off the level floor: its climbs up and down a ladder, its fall and its jump from a
// raised door, and the timed moves the play field may have to stop.
#include "characters/RunningSprite.h"

#include "engine/action/ActionInterval.h"
#include "frame/CommonConstant.h"
#include "skeleton/SkeletonAnimation.h"

const std::initializer_list<const char*> RunningSprite::FALL_ANIMATIONS = {"fall", "fall_axe", "jump",
                                                                           "jump_axe"};

void RunningSprite::stopAllSpecialMove() {
    for (int tag : {TAG_JUMP_FROM_MIDDLE_ROOM, TAG_WOLVERINE_CLIMB, TAG_SAMURAI_CLIMB})
        stopAllActionsByTag(tag);
}

bool RunningSprite::isPlayingSpecialMove() const {
    for (int tag : {TAG_JUMP_FROM_MIDDLE_ROOM, TAG_WOLVERINE_CLIMB, TAG_SAMURAI_CLIMB})
        if (getActionByTag(tag)) return true;
    return false;
}

void RunningSprite::jumpDown() {
    if (_moveDirection == MOVE_DIRECTION::FALL) return;
    _isJumping = false;
    _moveDirection = MOVE_DIRECTION::FALL;
    _isAppearPlayed = true;
    hideView(_climbView);
    showView(_sideView);
    setViewAnimation(_sideView, axeVariant("fall", "fall_axe"), false);
    _horizontalMoveKind = HORIZONTAL_NORMAL;
}

void RunningSprite::jumpDownFromMiddleRoom() {
    if (_moveDirection == MOVE_DIRECTION::FALL) return;
    _isAppearPlayed = true;
    hideView(_climbView);
    showView(_sideView);
    const char* jump = axeVariant("jump", "jump_axe");
    if (_isDead || isPlaying(_sideView, {"attack"})) {
        queueViewAnimation(_sideView, jump, false);
    } else {
        setViewAnimation(_sideView, jump, false);
    }
    _horizontalMoveKind = HORIZONTAL_NORMAL;

    // Half a unit forward and 0.9 units down along a curve, as fast as the fall would go.
    const engine::Size unit = CommonConstant::UNIT_SIZE;
    const float s = getCurrentMoveDirection() == MOVE_DIRECTION::RIGHT ? 1.0f : -1.0f;
    const engine::Vec2 p = getPosition();
    if (_fallSpeed.y > 0.0f) {
        engine::BezierConfig curve;
        curve.controlPoint_1 = p;
        curve.controlPoint_2 = p + engine::Vec2(s * 0.2f * unit.width, 0.2f * unit.height);
        curve.endPosition = engine::Vec2(p.x + s * 0.5f * unit.width, p.y - 0.9f * unit.height);
        const float duration = 1.6f * unit.height / (60.0f * _fallSpeed.y);
        engine::Action* move = engine::BezierTo::create(duration, curve);
        move->setTag(TAG_JUMP_FROM_MIDDLE_ROOM);
        runAction(move);
    }
    _moveDirection = MOVE_DIRECTION::FALL;
    _isJumping = true;
}

void RunningSprite::climbUp() {
    if (isRunningMan()) resetSomeOnSighSound();
    if (_moveDirection == MOVE_DIRECTION::UP) return;
    const bool wasClimbingDown = _moveDirection == MOVE_DIRECTION::DOWN;
    _isAppearPlayed = true;
    hideView(_sideView);
    showView(_climbView);
    if (isWolverine() || isSamurai()) {
        setViewAnimation(_climbView, "climb_up", false);
        if (_climbView)
            _climbView->setScaleX(_lastHorizontalDirection == MOVE_DIRECTION::LEFT ? 1.0f : -1.0f);
    } else if (isNeutral()) {
        if (wasClimbingDown) {
            setViewAnimation(_climbView, "climb", true);
        } else {
            setViewAnimation(_climbView, "prepair_climb", false);
            queueViewAnimation(_climbView, "climb", true);
        }
    } else if (isRunningMan() && _hasAxe) {
        setViewAnimation(_climbView, "prepair_climb_axe", false);
        queueViewAnimation(_climbView, "climb_axe", true);
    } else {
        setViewAnimation(_climbView, "climb", true);
    }
    _moveDirection = MOVE_DIRECTION::UP;
    _horizontalMoveKind = HORIZONTAL_NORMAL;
    if (isRunningMan()) startBreathLoop();
    if (isSamurai()) playSound(CommonConstant::SOUND_SAMURAI_STEP);
}

void RunningSprite::climbDown() {
    // The samurai does not climb down: it jumps.
    if (isSamurai()) {
        jumpDown();
        return;
    }
    if (isRunningMan()) resetSomeOnSighSound();
    if (_moveDirection == MOVE_DIRECTION::DOWN) return;
    const bool wasClimbingUp = _moveDirection == MOVE_DIRECTION::UP;
    _isAppearPlayed = true;
    hideView(_sideView);
    if (_sideView) _sideView->clearTracks();
    showView(_climbView);
    if (isWolverine()) {
        setViewAnimation(_climbView, "climb_down", false);
    } else if (isNeutral() || (isRunningMan() && _hasAxe)) {
        const char* climb = isNeutral() ? "climb" : "climb_axe";
        if (wasClimbingUp) {
            setViewAnimation(_climbView, climb, true);
        } else {
            setViewAnimation(_climbView, isNeutral() ? "prepair_climb" : "prepair_climb_axe", false);
            queueViewAnimation(_climbView, climb, true);
        }
    } else {
        setViewAnimation(_climbView, "climb", true);
    }
    _moveDirection = MOVE_DIRECTION::DOWN;
    _horizontalMoveKind = HORIZONTAL_NORMAL;
    if (isRunningMan()) startBreathLoop();
}

bool RunningSprite::isPlayingPrepairToClimb() const {
    return isViewPlaying(_climbView, {"prepair_climb", "prepair_climb_axe"});
}

bool RunningSprite::isClimbingLadder() const {
    return _moveDirection == MOVE_DIRECTION::UP || _moveDirection == MOVE_DIRECTION::DOWN ||
           isPlayingPrepairToClimb();
}
