// A character in a fight and in its death: the blow and the strengths it settles, the axe, and the
// deaths by a blow and on the spikes.
#include "characters/RunningSprite.h"

#include <algorithm>

#include "characters/CharacterHost.h"
#include "engine/base/Log.h"
#include "frame/CommonConstant.h"
#include "skeleton/SkeletonAnimation.h"

namespace {

const std::initializer_list<const char*> kDeathAnimations = {"death", "death_back", "death_2", "death_axe",
                                                             "death_back_axe"};

}  // namespace

// ---- fighting -----------------------------------------------------------------------------------

RunningSprite* RunningSprite::getAttackedCharacter() const {
    if (!_sideView) return nullptr;
    return dynamic_cast<RunningSprite*>(_sideView->getUserObject());
}

bool RunningSprite::isAttackingCharacter(const RunningSprite* other) const {
    return other && other == getAttackedCharacter();
}

bool RunningSprite::isPlayingAttackAnimation() const {
    return isViewPlaying(_sideView, {"attack"});
}

void RunningSprite::playAttackAnimation(RunningSprite* target) {
    if (_isAttacking) return;
    // Asked before it stands: a climber keeps climbing, and its blow is not seen.
    const bool onLadder = isClimbingLadder();
    _isAttacking = true;
    _isBlowPending = true;
    if (!onLadder) stopRunning();
    stopAllSpecialMove();
    if (target) target->stopAllSpecialMove();

    if (isRunningMan()) {
        // His axe does the work, once.
        _hasAxe = false;
    } else if (target && !(isNeutral() && target->isNeutral())) {
        if (target->getAttackedCharacter() == this) {
            // Struck back: the weaker (or an equal) of the two falls.
            if (_currentMonsterLevel <= target->_currentMonsterLevel) _isDead = true;
        } else {
            const int a = getRealMonsterLevel();
            const int b = target->getRealMonsterLevel();
            if (a <= b) _isDead = true;
            maskAsDowngradeMonster(b);
            target->maskAsDowngradeMonster(a);
        }
    }

    if (onLadder) return;
    hideView(_climbView);
    showView(_sideView);
    if (_sideView) _sideView->setUserObject(target);
    setViewAnimation(_sideView, "attack", false);
    if (!isPlaying(_sideView, {"attack"})) {
        engine::log("RunningSprite: the %s's view cannot play its blow; it lands at once",
                    getCharacterName().c_str());
        if (CharacterHost* host = getHost()) host->settleBlowAtOnce(this, target);
    }
}

int RunningSprite::getRealMonsterLevel() const {
    const RunningSprite* target = getAttackedCharacter();
    if (target) return _currentMonsterLevel - std::max(_pendingDowngrade, target->_currentMonsterLevel);
    return _currentMonsterLevel - _pendingDowngrade;
}

void RunningSprite::checkForDowngradeMonster() {
    if (_pendingDowngrade <= 0) return;
    _currentMonsterLevel -= _pendingDowngrade;
    _pendingDowngrade = 0;
}

void RunningSprite::playGetAxe(ObjectSprite* axe) {
    (void)axe;  // the play field takes the item away
    _hasAxe = true;
    playSound(CommonConstant::SOUND_SOMEONE_GET_AXE);
    if (_sideView && _sideView->isVisible()) {
        static const std::pair<const char*, const char*> kVariants[] = {{"running", "running_axe"},
                                                                        {"lock", "lock_axe"},
                                                                        {"stop", "stop_axe"},
                                                                        {"jump", "jump_axe"},
                                                                        {"fall", "fall_axe"}};
        const std::string current = _sideView->getCurrentAnimationName();
        for (const auto& [plain, withAxe] : kVariants) {
            if (current == plain) {
                _sideView->setAnimation(0, withAxe, true);
                break;
            }
        }
    } else if (isViewPlaying(_climbView, {"climb"})) {
        _climbView->setAnimation(0, "climb_axe", true);
    }
}

// ---- dying --------------------------------------------------------------------------------------

void RunningSprite::playStopForDeath() {
    _isDead = true;
    stopRunning();
    if (isNeutral() || isSamurai()) return;
    setViewAnimation(_sideView, axeVariant("stop", "stop_axe"), false);
}

void RunningSprite::playDeathAnimation(RunningSprite* killer) {
    _isDead = true;
    if (isPlaying(_sideView, kDeathAnimations)) return;
    const char* death = nullptr;
    if (isRunningMan() && isClimbingLadder()) {
        // Struck off a ladder, he falls; the landing brings him down on a floor.
        hideView(_climbView);
        showView(_sideView);
        _moveDirection = MOVE_DIRECTION::FALL;
        death = axeVariant("death", "death_axe");
    } else if (isRunningMan()) {
        const bool fromBehind = killer && getCurrentMoveDirection() == killer->getCurrentMoveDirection();
        death = fromBehind ? axeVariant("death_back", "death_back_axe") : axeVariant("death", "death_axe");
    } else {
        death = "death";
        if (_sideView && !_sideView->isVisible()) {
            hideView(_climbView);
            showView(_sideView);
        }
    }
    // Its own blow, if it is striking, lands first.
    if (_isAttacking) {
        queueViewAnimation(_sideView, death, false);
    } else {
        setViewAnimation(_sideView, death, false);
    }
    if (_sideView && _sideView->isVisible()) resumeView(_sideView);
}

void RunningSprite::playDeathAnimationOnThornRoom() {
    if (_isDead) return;
    if (isRunningMan()) playSound(CommonConstant::SOUND_SOMEONE_SCREAM);
    _isDead = true;
    hideView(_climbView);
    showView(_sideView);
    const char* death = "death";
    if (isWolverine() || isSamurai()) death = "death_2";
    if (isRunningMan()) death = axeVariant("death_back", "death_back_axe");
    setViewAnimation(_sideView, death, false);
}
