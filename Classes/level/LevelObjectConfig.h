#pragma once
// The creation values of one level object exactly as the level factories take them: its kind, its
// position in map pixels (lower-left corner of its box), flip, monster level and neutral type, then
// the turn of an item or the fourteen tuning values of a character. The level code generator writes
// one factory call from it, and the level dump prints it.

#include <array>

#include "level/GameDefines.h"

struct LevelObjectConfig {
    // The order of the fourteen character values, as RunningSprite::create takes them.
    enum CharacterValue {
        DELAY_START_TIME = 0,
        BASE_SPEED_X,
        BASE_SPEED_Y,
        SPEED_NORMAL_FACTOR,
        SPEED_STAIR_UP_FACTOR,
        SPEED_STAIR_DOWN_FACTOR,
        SPEED_CLIMB_FACTOR,
        SPEED_FALL_FACTOR,
        CHARACTER_SCALE_FACTOR,
        CHARACTER_ANIMATION_FACTOR,
        CHARACTER_COLLISION_WIDTH_FACTOR,
        CHARACTER_COLLISION_HEIGHT_FACTOR,
        CHARACTER_ATTACK_WIDTH_FACTOR,
        CHARACTER_ATTACK_HEIGHT_FACTOR,
        CHARACTER_VALUE_COUNT
    };

    OBJECT_TYPE type = OBJECT_TYPE::UNDENTIFY;
    float x = 0.0f;
    float y = 0.0f;
    bool isFlipX = false;
    int monsterLevel = 0;
    int neutralType = 0;
    int rotateAngle = 0;                                         // items only
    std::array<float, CHARACTER_VALUE_COUNT> characterValues{};  // characters only

    bool isCharacter() const { return isRunningCharacterType(type); }
};
