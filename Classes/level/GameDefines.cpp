/*
 * Sorts object kinds into groups and turns room colours and highlight states into the colours
 * drawn. Fills come from one table indexed by enum value, item tints from a switch of their own.
 */
#include "level/GameDefines.h"

bool isRunningCharacterType(OBJECT_TYPE type) {
    return type == OBJECT_TYPE::RUNNING_MAN || type == OBJECT_TYPE::MONSTER || type == OBJECT_TYPE::NEUTRAL;
}

bool isStaticItemType(OBJECT_TYPE type) {
    // Rests on the enum's order: 0 to 3 are the unset kind and the characters, so LIGHT (4) is the
    // first item.
    return static_cast<int32_t>(type) > static_cast<int32_t>(OBJECT_TYPE::NEUTRAL);
}

bool isRoomItemType(OBJECT_TYPE type) {
    switch (type) {
        case OBJECT_TYPE::STAIRS:
        case OBJECT_TYPE::LADDER:
        case OBJECT_TYPE::LONG_LADDER:
        case OBJECT_TYPE::LIGHT:
        case OBJECT_TYPE::THORN:
        case OBJECT_TYPE::SWITCH:
        case OBJECT_TYPE::HIBERNATE_LIGHT:
        case OBJECT_TYPE::AXE:
        case OBJECT_TYPE::TELEPORT:
        case OBJECT_TYPE::FIRE:
            return true;
        // KEY and BAT end here, as does a new kind until it is listed above.
        default:
            return false;
    }
}

// Rows must follow the numeric order of ROOM_COLOR, since lookups index by value.
const engine::Color4F ROOM_COLOR_VALUES[ROOM_COLOR_COUNT] = {
    {0.0f, 0.0f, 0.0f, 1.0f},                                   // UNDENTIFY
    {53.0f / 255.0f, 52.0f / 255.0f, 52.0f / 255.0f, 1.0f},     // BLACK
    {61.0f / 255.0f, 107.0f / 255.0f, 203.0f / 255.0f, 1.0f},   // BLUE
    {200.0f / 255.0f, 2.0f / 255.0f, 2.0f / 255.0f, 1.0f},      // RED
    {64.0f / 255.0f, 204.0f / 255.0f, 213.0f / 255.0f, 1.0f},   // TURQUOISE
    {234.0f / 255.0f, 234.0f / 255.0f, 233.0f / 255.0f, 1.0f},  // WHITE
    {255.0f / 255.0f, 243.0f / 255.0f, 35.0f / 255.0f, 1.0f},   // YELLOW
    {0.65f, 0.65f, 0.65f, 1.0f},                                // STATE_GRAY
    {0.0f, 1.0f, 0.0f, 1.0f},                                   // STATE_GREEN
    {1.0f, 0.5f, 0.0f, 1.0f},                                   // STATE_ORANGE
};

engine::Color4F getRoomColorValue(ROOM_COLOR color) {
    int index = static_cast<int>(color);
    if (index < 0 || index >= ROOM_COLOR_COUNT) return ROOM_COLOR_VALUES[0];
    return ROOM_COLOR_VALUES[index];
}

engine::Color4F getRoomStateFillColor(ROOM_STATE state, const engine::Color4F& ownColor) {
    switch (state) {
        case ROOM_STATE::GRAY:
            return ROOM_COLOR_VALUES[static_cast<int>(ROOM_COLOR::STATE_GRAY)];
        case ROOM_STATE::ORANGE:
            return ROOM_COLOR_VALUES[static_cast<int>(ROOM_COLOR::STATE_ORANGE)];
        // NORMAL and GREEN both keep the room's own colour.
        default:
            return ownColor;
    }
}

engine::Color3B getRoomStateItemTint(ROOM_STATE state) {
    switch (state) {
        case ROOM_STATE::GRAY:
            // Matches the STATE_GRAY fill: 0.65 * 255 is 165.75, rounded to 166.
            return engine::Color3B(166, 166, 166);
        case ROOM_STATE::GREEN:
            return engine::Color3B(0, 255, 0);
        case ROOM_STATE::ORANGE:
            // The half green of STATE_ORANGE, 127.5, cut to 127.
            return engine::Color3B(255, 127, 0);
        default:
            return engine::Color3B(255, 255, 255);
    }
}
