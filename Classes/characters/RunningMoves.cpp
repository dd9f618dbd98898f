// A character on the move: the way it runs and turns, the floor under it (level or stairs), and
// where it runs on after a landing, a climb down or a blocked way, with its pauses and its appearance.
#include "characters/RunningSprite.h"

#include "characters/CharacterHost.h"
#include "frame/CommonConstant.h"
#include "frame/GameUtils.h"
#include "rooms/RoomSprite.h"
#include "skeleton/SkeletonAnimation.h"

// ---- direction ----------------------------------------------------------------------------------

void RunningSprite::runningLeft() {
    _moveDirection = MOVE_DIRECTION::LEFT;
    _lastHorizontalDirection = MOVE_DIRECTION::LEFT;
}

void RunningSprite::runningRight() {
    _moveDirection = MOVE_DIRECTION::RIGHT;
    _lastHorizontalDirection = MOVE_DIRECTION::RIGHT;
}

void RunningSprite::stopRunning() {
    _moveDirection = MOVE_DIRECTION::STOP;
}

MOVE_DIRECTION RunningSprite::getCurrentMoveDirection() const {
    if (_moveDirection == MOVE_DIRECTION::STOP || _moveDirection == MOVE_DIRECTION::NONE)
        return _lastHorizontalDirection;
    return _moveDirection;
}

void RunningSprite::reverseDirection() {
    // The side view's art faces left: scale +1 runs left, -1 runs right.
    const MOVE_DIRECTION current = getCurrentMoveDirection();
    if (current == MOVE_DIRECTION::LEFT) {
        runningRight();
        faceRight();
    } else if (current == MOVE_DIRECTION::RIGHT) {
        runningLeft();
        faceLeft();
    }
}

bool RunningSprite::isSameDirection(const RunningSprite* other) const {
    return other && getCurrentMoveDirection() == other->getCurrentMoveDirection();
}

bool RunningSprite::isHorizontalMoving() const {
    const MOVE_DIRECTION d = getCurrentMoveDirection();
    return d == MOVE_DIRECTION::LEFT || d == MOVE_DIRECTION::RIGHT;
}

bool RunningSprite::isVerticalMoving() const {
    const MOVE_DIRECTION d = getCurrentMoveDirection();
    return d == MOVE_DIRECTION::UP || d == MOVE_DIRECTION::DOWN || d == MOVE_DIRECTION::FALL;
}

// ---- floor kind ---------------------------------------------------------------------------------

void RunningSprite::enterStairUp() {
    if (isRunningMan() && _horizontalMoveKind != HORIZONTAL_STAIR_UP) {
        resetSomeOnSighSound();
        if (!_isDead) startBreathLoop();
    }
    _horizontalMoveKind = HORIZONTAL_STAIR_UP;
    if (!_isDead && !_isAttacking && (isWolverine() || isNeutral()) && !isPlaying(_sideView, {"upstair"}))
        setViewAnimation(_sideView, "upstair", true);
}

void RunningSprite::enterStairDown() {
    if (isRunningMan() && _horizontalMoveKind != HORIZONTAL_STAIR_DOWN) {
        resetSomeOnSighSound();
        if (!_isDead) startBreathLoop();
    }
    _horizontalMoveKind = HORIZONTAL_STAIR_DOWN;
    // Down a stair it looks as it does going up.
    if (!_isDead && !_isAttacking && (isWolverine() || isNeutral()) && !isPlaying(_sideView, {"upstair"}))
        setViewAnimation(_sideView, "upstair", true);
}

bool RunningSprite::isPlayingStairAnimation() const {
    return _horizontalMoveKind == HORIZONTAL_STAIR_UP || _horizontalMoveKind == HORIZONTAL_STAIR_DOWN;
}

// ---- running on ---------------------------------------------------------------------------------

void RunningSprite::continueRunning(MOVE_DIRECTION direction) {
    const bool falling = _moveDirection == MOVE_DIRECTION::FALL;
    // A character killed in the air still comes down on a floor; it does nothing else.
    if (_isDead && !falling) return;

    RoomSprite* room = nullptr;
    if ((falling || _moveDirection == MOVE_DIRECTION::DOWN) && getParent()) {
        if (CharacterHost* host = getHost()) room = host->getRoomByPosition(getPosition());
        if (room) {
            stopAllSpecialMove();
            setPositionY(room->getPositionY() + getBoundingBox().size.height / 2.0f);
        }
    }
    if (_isDead) {
        stopRunning();
        return;
    }

    if (falling) {
        resumeView(_sideView);
        stopRunning();
        if (isRunningMan()) playSound(CommonConstant::SOUND_SOMEONE_LANDING_JUMP);
        // The run starts when the fall's animation completes; with none playing or waiting to play
        // (a rig without it), nothing would ever start it.
        if (isPlaying(_sideView, FALL_ANIMATIONS) || (_sideView && _sideView->hasQueuedAnimation())) return;
        CharacterHost* host = getHost();
        direction = room && host ? host->getNearestDoorDirection(this, room) : MOVE_DIRECTION::NONE;
    } else if (isWolverine() && _moveDirection == MOVE_DIRECTION::DOWN) {
        resumeView(_climbView);
        stopRunning();
        return;
    }

    _isAttacking = false;
    const char* run = runAnimation();
    bool atOnce = false;
    if (!isNeutral()) {
        atOnce = direction == MOVE_DIRECTION::NONE ? isPlayingStopAnimation()
                                                   : _moveDirection == MOVE_DIRECTION::STOP;
    }
    if (atOnce) {
        setViewAnimation(_sideView, run, true);
    } else {
        queueViewAnimation(_sideView, run, true);
    }

    if (direction == MOVE_DIRECTION::NONE) {
        _moveDirection = _lastHorizontalDirection;
    } else {
        _moveDirection = direction;
        _lastHorizontalDirection = direction;
    }
    showView(_sideView);
    hideView(_climbView);
    faceDirection(_moveDirection);
}

void RunningSprite::continueGoBack() {
    if (_lastHorizontalDirection == MOVE_DIRECTION::LEFT) {
        runningRight();
        faceRight();
    } else if (_lastHorizontalDirection == MOVE_DIRECTION::RIGHT) {
        runningLeft();
        faceLeft();
    }
    setViewAnimation(_sideView, runAnimation(), true);
}

void RunningSprite::goBack(RoomSprite* room) {
    // The ladder of a room it turns back in must not catch it on its way back at once.
    if (room) {
        if (room->isSquareRotateRoom()) {
            room->unlockLadder(this);
        } else if (room->isHaveLadder() && !room->isLadderAvailable(this) && !isClimbingLadder()) {
            room->increaseLockLadderCounter(this);
        }
    }
    if (room == _lastGoBackRoom) {
        ++_goBackRepeatCount;
    } else {
        _lastGoBackRoom = room;
        _goBackRepeatCount = 0;
    }

    switch (_moveDirection) {
        case MOVE_DIRECTION::UP:
            stopAllSpecialMove();
            climbDown();
            return;
        case MOVE_DIRECTION::DOWN:
        case MOVE_DIRECTION::FALL: {
            CharacterHost* host = getHost();
            RoomSprite* here = host ? host->getRoomByPosition(getPosition()) : nullptr;
            continueRunning(here ? host->getNearestDoorDirection(this, here) : MOVE_DIRECTION::NONE);
            return;
        }
        default:
            break;
    }

    // A stop or lock that cannot play would leave the character standing for ever: it turns at once.
    auto stopThenTurn = [this](const char* name) {
        if (!_sideView || !_sideView->setAnimation(0, name, false)) continueGoBack();
    };
    // Blocked again and again in the same room, the running man shakes the lock before he turns.
    if (isRunningMan() && (isRunningLeft() || isRunningRight()) && _goBackRepeatCount > 1) {
        _goBackRepeatCount = GameUtils::getRandomNumber(0, 3);
        stopThenTurn(axeVariant("lock", "lock_axe"));
        return;
    }
    if (GameUtils::getRandomNumber(0, 10) > 7) {
        continueGoBack();
        return;
    }
    stopRunning();
    if (isRunningMan()) {
        const bool lock = GameUtils::getRandomNumber(0, 10) > 6;
        stopThenTurn(lock ? axeVariant("lock", "lock_axe") : axeVariant("stop", "stop_axe"));
    } else if (isPyscho() || isWolverine()) {
        stopThenTurn("stop");
    } else {
        continueGoBack();
    }
}

void RunningSprite::playIdleAnimation() {
    stopRunning();
    // Without an "idle" to wait for, the pause is over at once.
    if (!_sideView || !_sideView->setAnimation(0, "idle", false)) _moveDirection = _lastHorizontalDirection;
}

void RunningSprite::playAppearAnimation() {
    if (_isAppearPlayed) return;
    _isAppearPlayed = true;
    if (isWolverine()) {
        setViewAnimation(_sideView, "running", false);
        queueViewAnimation(_sideView, "appear", false);
    } else if (isSamurai()) {
        setViewAnimation(_sideView, "appear", false);
        playSound(CommonConstant::SOUND_SAMURAI_STEP);
    }
}
