// A character's own sounds: those its animations call for, the monsters' random steps, and the running
// man's sighs and looped running, breathing and ladder sounds.
#include "characters/RunningSprite.h"

#include "frame/CommonConstant.h"
#include "frame/GameUtils.h"
#include "services/SoundService.h"
#include "skeleton/SkeletonAnimation.h"

unsigned int RunningSprite::playSound(const char* file) {
    return SoundService::playGameEffect(file);
}

void RunningSprite::startLoop(unsigned int& slot, const char* file) {
    // A handle whose loop no longer plays (every effect stopped when the sound was switched off, or
    // the scene stopping them) is forgotten, so the next call starts the loop again.
    if (slot != 0 && !SoundService::isGameEffectLive(slot)) slot = 0;
    if (slot == 0) slot = SoundService::playGameEffect(file, true);
}

void RunningSprite::stopLoop(unsigned int& slot) {
    SoundService::stopGameEffect(slot);
    slot = 0;
}

void RunningSprite::startBreathLoop() {
    startLoop(_breathSoundId, CommonConstant::SOUND_SOMEONE_SIGH);
}

void RunningSprite::stopRunningSoundEffect() {
    stopLoop(_runningSoundId);
    stopLoop(_breathSoundId);
    stopLoop(_ladderSoundId);
}

void RunningSprite::resetSomeOnSighSound() {
    stopLoop(_sighSoundId);
    _sighCountdown = static_cast<float>(_sighInterval);
}

void RunningSprite::updateSoundWithEventState(skeleton::SkeletonAnimation* view, int trackIndex, int type,
                                              const skeleton::Event* event) {
    if (!view) return;
    const skeleton::TrackEntry* entry = view->getCurrent(trackIndex);
    const std::string current = entry ? entry->getAnimationName() : std::string();
    const bool effected = type == skeleton::ANIMATION_EVENT && event && event->name == "attack_effected";
    const bool started = type == skeleton::ANIMATION_START;
    auto is = [&current](std::initializer_list<const char*> names) {
        for (const char* name : names)
            if (current == name) return true;
        return false;
    };

    if (isRunningMan()) {
        if (is({"running", "running_axe"})) {
            stopLoop(_ladderSoundId);
            startLoop(_runningSoundId, CommonConstant::SOUND_SOMEONE_RUNNING);
            return;
        }
        if (is({"climb", "climb_axe"})) {
            stopLoop(_runningSoundId);
            startLoop(_ladderSoundId, CommonConstant::SOUND_SOMEONE_CLIMB_LADDER);
            return;
        }
        stopRunningSoundEffect();
        if (is({"stop", "lock", "stop_axe", "lock_axe"})) {
            if (started) playSound(CommonConstant::SOUND_SOMEONE_DRIFF_RUNNING);
        } else if (is(FALL_ANIMATIONS)) {
            if (started) playSound(CommonConstant::SOUND_SOMEONE_JUMP);
            if (type == skeleton::ANIMATION_COMPLETE) playSound(CommonConstant::SOUND_SOMEONE_END_JUMP);
        } else if (is({"death", "death_back", "death_axe", "death_back_axe"})) {
            if (started) playSound(CommonConstant::SOUND_BODY_DROP);
        } else if (is({"attack"}) && effected) {
            playSound(CommonConstant::SOUND_SOMEONE_ATTACK);
        }
        return;
    }

    if (is({"attack"}) && effected) {
        const char* hit = nullptr;
        if (isPyscho()) hit = CommonConstant::SOUND_PYSCHO_HIT;
        if (isWolverine()) hit = CommonConstant::SOUND_WOLVERINE_HIT;
        if (isSamurai()) hit = CommonConstant::SOUND_SAMURAI_HIT;
        if (isNeutral() && getNeutralType() == 1) hit = CommonConstant::SOUND_NEUTRAL_1_HIT;
        if (isNeutral() && getNeutralType() == 2) hit = CommonConstant::SOUND_NEUTRAL_2_HIT;
        if (hit) playSound(hit);
        const RunningSprite* target = getAttackedCharacter();
        if (target && target->isRunningMan()) playSound(CommonConstant::SOUND_SOMEONE_SCREAM);
    } else if (is({"death", "death_2"}) && started) {
        playSound(CommonConstant::SOUND_BODY_DROP);
    }
}

std::vector<int> RunningSprite::getListRandomPlaySoundEffect() const {
    // A cycle of 90 s, two sounds: the first in its first half, none in the first 11 s (for the
    // psycho, whose first step sounds at once, none in the first 21 s), the second in the second half
    // and at least 11 s after the first.
    constexpr int kHalf = 45;
    constexpr int kCycle = 90;
    constexpr int kGap = 11;
    const int offset = isPyscho() ? 10 : 0;
    int first = 0;
    do {
        first = GameUtils::getRandomNumber(0, kHalf);
    } while (first - offset < kGap);
    int second = 0;
    do {
        second = GameUtils::getRandomNumber(kHalf, kCycle);
    } while (second - first < kGap);
    return {first, second};
}

void RunningSprite::updateStepSounds(float dt) {
    const char* step = nullptr;
    if (isPyscho()) step = CommonConstant::SOUND_PYSCHO_STEP;
    if (isWolverine()) step = CommonConstant::SOUND_WOLVERINE_STEP;
    if (_stepSoundSchedule.empty()) {
        if (step) playSound(step);
        _stepSoundSchedule = getListRandomPlaySoundEffect();
    }
    constexpr float kCycle = 90.0f;
    _stepSoundTimer += dt;
    if (_stepSoundTimer >= kCycle) {
        _stepSoundTimer -= kCycle;
        _stepSoundIndex = 0;
        return;
    }
    if (_stepSoundIndex >= 2 ||
        _stepSoundTimer <= static_cast<float>(_stepSoundSchedule[size_t(_stepSoundIndex)]))
        return;
    // Only a character seen walking makes its steps heard; otherwise the same time is tried again.
    if (!isViewPlaying(_sideView, {"running", "upstair"})) return;
    playSound(isNeutral() ? CommonConstant::SOUND_NEUTRAL_BREATH : step);
    ++_stepSoundIndex;
}

void RunningSprite::updateSigh(float dt) {
    _sighCountdown -= dt;
    if (_sighCountdown > 0.0f) return;
    _sighInterval = GameUtils::getRandomNumber(0, 15) + 6;
    _sighCountdown = static_cast<float>(_sighInterval);
    _sighSoundId = playSound(CommonConstant::SOUND_SOMEONE_SIGH);
}
