#pragma once
// Holder of the game's global constants and configuration as static members: the grid unit sizes and
// the map-to-play-field ratio, the tuning of the level being played, and the property keys of the level
// map. Values are written from the engine's thread only: the unit size once at launch, the level tuning
// each time a level starts.

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

namespace engine {
class Layer;
}

class CommonConstant {
public:
    // Grid units. One unit is the side of a grid cell in points; the level map uses 30 pixels a unit.
    static constexpr engine::Size UNIT_SIZE_IPHONE{33.0f, 33.0f};
    static constexpr engine::Size UNIT_SIZE_IPAD{73.0f, 73.0f};
    static constexpr engine::Size TILED_SIZE{30.0f, 30.0f};

    // The unit in force, chosen at launch (0 x 0 before).
    static engine::Size UNIT_SIZE;
    // UNIT_SIZE / TILED_SIZE per axis: turns map positions into play-field positions; (1, 1) before launch.
    static engine::Size ABSOLUTION_RATIO;
    // UNIT_SIZE height / UNIT_SIZE_IPAD height: scales speeds and character sizes to the device.
    static float scaleFactor;

    // Sets UNIT_SIZE and the two values derived from it, so that they always agree.
    static void applyUnitSize(const engine::Size& unitSize);

    // Tuning of the current level, copied from its record when it starts.
    static engine::Vec2 BASE_SPEED;  // base speed (x, y); (0, 0) before the first level
    static float FIRING_TIME;        // seconds before a burning room sets fire to its neighbours

    // Property keys of the level map, spelled as in the map file.
    static constexpr const char* PROPERTY_X = "x";
    static constexpr const char* PROPERTY_Y = "y";
    static constexpr const char* PROPERTY_GID = "gid";
    static constexpr const char* PROPERTY_ITEM_TYPE = "ITEM_TYPE";
    static constexpr const char* PROPERTY_IS_FLIPX = "IS_FLIPX";
    static constexpr const char* PROPERTY_MONSTER_LEVEL = "MONSTER_LEVEL";
    static constexpr const char* PROPERTY_NEUTRAL_TYPE = "NEUTRAL_TYPE";
    static constexpr const char* PROPERTY_ROTATE_ANGLE = "ROTATE_ANGLE";
    static constexpr const char* PROPERTY_ROOM_TYPE = "ROOM_TYPE";
    static constexpr const char* PROPERTY_ROOM_COLOR = "ROOM_COLOR";
    static constexpr const char* PROPERTY_LEVEL_TIP = "LEVEL_TIP";
    static constexpr const char* PROPERTY_LEVEL_DESCRIPTION = "LEVEL_DESCRIPTION";
    static constexpr const char* PROPERTY_FIRING_TIME = "FIRING_TIME";
    static constexpr const char* PROPERTY_UNIT_CELL_WIDTH = "UNIT_CELL_WIDTH";
    static constexpr const char* PROPERTY_UNIT_CELL_HEIGHT = "UNIT_CELL_HEIGHT";
    static constexpr const char* PROPERTY_DELAY_START_TIME = "DELAY_START_TIME";
    static constexpr const char* PROPERTY_BASE_SPEED_X = "BASE_SPEED_X";
    static constexpr const char* PROPERTY_BASE_SPEED_Y = "BASE_SPEED_Y";
    static constexpr const char* PROPERTY_SPEED_NORMAL_FACTOR = "SPEED_NORMAL_FACTOR";
    static constexpr const char* PROPERTY_SPEED_STAIR_UP_FACTOR = "SPEED_STAIR_UP_FACTOR";
    static constexpr const char* PROPERTY_SPEED_STAIR_DOWN_FACTOR = "SPEED_STAIR_DOWN_FACTOR";
    static constexpr const char* PROPERTY_SPEED_CLIMB_FACTOR = "SPEED_CLIMB_FACTOR";
    static constexpr const char* PROPERTY_SPEED_FALL_FACTOR = "SPEED_FALL_FACTOR";
    static constexpr const char* PROPERTY_SPEED_BAT_FACTOR = "SPEED_BAT_FACTOR";
    static constexpr const char* PROPERTY_SPEED_CONVEYOR_FACTOR = "SPEED_CONVEYOR_FACTOR";
    static constexpr const char* PROPERTY_SPEED_CONVEYOR_ANTICLINE_FACTOR = "SPEED_CONVEYOR_ANTICLINE_FACTOR";
    static constexpr const char* PROPERTY_CHARACTER_SCALE_FACTOR = "CHARACTER_SCALE_FACTOR";
    static constexpr const char* PROPERTY_CHARACTER_ANIMATION_FACTOR = "CHARACTER_ANIMATION_FACTOR";
    static constexpr const char* PROPERTY_CHARACTER_COLLISION_WIDTH_FACTOR =
        "CHARACTER_COLLISION_WIDTH_FACTOR";
    static constexpr const char* PROPERTY_CHARACTER_COLLISION_HEIGHT_FACTOR =
        "CHARACTER_COLLISION_HEIGHT_FACTOR";
    static constexpr const char* PROPERTY_CHARACTER_ATTACK_WIDTH_FACTOR = "CHARACTER_ATTACK_WIDTH_FACTOR";
    static constexpr const char* PROPERTY_CHARACTER_ATTACK_HEIGHT_FACTOR = "CHARACTER_ATTACK_HEIGHT_FACTOR";

    // ---- start-up and the state of play ---------------------------------------------------------
    // Device class chosen at launch: 2 the 3:2 phone, 4 the wide phone, 3 the tablet, 5 the
    // high-resolution tablet (1, the small phone, is never chosen); 0 before launch.
    static int targetDeviceType;
    // The wide-phone class: screens then load their "_ip5" background pictures.
    static bool isIphone5;
    // Tint of a pressed picture button on the screens.
    static constexpr engine::Color3B MENU_BUTTON_GRAY{115, 115, 115};

    // Developer switches, all off in the shipped game.
    static bool isTestVersion;    // levels from the tiled level map, 10000 of them
    static bool isShowDebugInfo;  // debug drawing on the play field, rooms and skeletons
    static bool isAutoRestart;    // a finished level starts again by itself
    static bool isAutoNext;       // a finished level goes on to the next by itself

    // The highest open level (0 until the saved progress is read) and the end-of-level flags.
    static int currentLevel;
    static bool isEndGame;
    static bool isDeadBack;
    // The lowest level at which the restart counter wraps to an interstitial.
    static constexpr int START_SHOW_INTERSTITIAL_ADS_LEVEL = 4;

    // The player's switches, read from the key-value store at launch.
    static bool isSoundOn;
    static bool isMusicOn;

    // ---- the bridge to the platform -------------------------------------------------------------
    // The custom event that carries every game event from the platform to the scene layers.
    static constexpr const char* GLOBAL_GAME_EVENT = "GLOBAL_GAME_EVENT";
    // (The link that sharing hands on is a setting of the build, "shareLink" in build_settings.json.)

    // ---- saved progress, settings keys and sound (services) -------------------------------------
    // The storage key of the progress document, also the member name inside its "savedData".
    static constexpr const char* STR_KEY_CURRENT_LEVEL = "currentLevel";
    // Key-value store keys.
    static constexpr const char* STR_SOUND_ON = "isSoundOn";
    static constexpr const char* STR_MUSIC_ON = "isMusicOn";
    static constexpr const char* STR_IS_RATED = "IS_RATED";
    static constexpr const char* STR_IS_FIRST_TIME = "isFirstTime";
    static constexpr const char* STR_TUTORIAL_TEMPLATE = "TUTORIAL_%i";

    // ---- the screens around play ----------------------------------------------------------------
    // The layer of the scene that entered last, base layer or not (pause, settings, loading, info and
    // credits too); null at launch and once that layer is gone. Kept for diagnostics: nothing decides
    // on it, GlobalConstant::curGameLayer is the one the event handlers compare with.
    static engine::Layer* currentSceneLayer;
    // A screen's layer becomes the current one as it enters, and is forgotten when it goes, if it still
    // is the current one.
    static void enterSceneLayer(engine::Layer* layer) { currentSceneLayer = layer; }
    static void leaveSceneLayer(const engine::Layer* layer) {
        if (currentSceneLayer == layer) currentSceneLayer = nullptr;
    }
    // Questions of the confirmation dialogs.
    static constexpr const char* STR_RESTART_THIS_LEVEL = "Do you want to restart this level ?";
    static constexpr const char* STR_RESET_ALL_PROGRESS =
        "Do you want to reset progress to the first level ?";
    // Analytics names; each is sent as "<name>_<level>".
    static constexpr const char* STR_GAI_PLAYING_LEVEL_ID = "PLAYING_LEVEL_ID";
    static constexpr const char* STR_GAI_BUTTON_RESTART = "RESTART";
    static constexpr const char* STR_GAI_BUTTON_INFO = "INFO";
    static constexpr const char* STR_GAI_BUTTON_NEXT_LEVEL = "NEXT_LEVEL";
    static constexpr const char* STR_GAI_BUTTON_PREVIOUS_LEVEL = "PREVIOUS_LEVEL";
    static constexpr const char* STR_GAI_YOU_DEAD = "YOU_DEAD";
    static constexpr const char* STR_GAI_BUTTON_RATE = "RATE";
    static constexpr const char* STR_GAI_BUTTON_SHARE = "SHARE";
    static constexpr const char* STR_GAI_BUTTON_RESET_ALL = "RESET_ALL";

    // Music.
    static constexpr const char* SOUND_MENU_BACKGROUND = "bg_menu.mp3";
    static constexpr const char* SOUND_PLAYING_BACKGROUND = "bg_playing.mp3";
    static constexpr const char* SOUND_COMPLETE_BACKGROUND = "bg_completed.mp3";
    static constexpr const char* SOUND_DEAD_BACKGROUND = "bg_dead.mp3";
    // Effects. An empty name plays nothing.
    static constexpr const char* SOUND_CHANGE_SCREEN = "change_screen.mp3";
    static constexpr const char* SOUND_GET_KEY = "getkey.mp3";
    static constexpr const char* SOUND_MOVE_BLOCK = "move_block.mp3";
    static constexpr const char* SOUND_FINISH_MOVE_BLOCK = "";
    static constexpr const char* SOUND_ROTATE_BLOCK = "rotation.mp3";
    static constexpr const char* SOUND_LIGHT_ON = "light_on.mp3";
    static constexpr const char* SOUND_POWER_DOWN = "power_down.mp3";
    static constexpr const char* SOUND_SAMURAI_HIT = "samurai_sword.mp3";
    static constexpr const char* SOUND_SAMURAI_STEP = "samurai_shout.mp3";
    static constexpr const char* SOUND_NEUTRAL_BREATH = "neautral_breathing.mp3";
    static constexpr const char* SOUND_NEUTRAL_1_HIT = "neautral1_sword.mp3";
    static constexpr const char* SOUND_NEUTRAL_2_HIT = "neautral2_hit.mp3";
    static constexpr const char* SOUND_WOLVERINE_HIT = "wol_hit.mp3";
    static constexpr const char* SOUND_WOLVERINE_STEP = "wol_roar.mp3";
    static constexpr const char* SOUND_PYSCHO_HIT = "psycho_hit.mp3";
    static constexpr const char* SOUND_PYSCHO_STEP = "psycho_steps.mp3";
    static constexpr const char* SOUND_BODY_DROP = "body_drop.mp3";
    static constexpr const char* SOUND_SOMEONE_HIT_WALL = "someone_ax_hitwall.mp3";
    static constexpr const char* SOUND_SOMEONE_ATTACK = "someone_ax_cut.mp3";
    static constexpr const char* SOUND_SOMEONE_GET_AXE = "someone_ax_get.mp3";
    static constexpr const char* SOUND_SOMEONE_CLIMB_LADDER = "clim_ladder.mp3";
    static constexpr const char* SOUND_SOMEONE_SCREAM = "someone_scream.mp3";
    static constexpr const char* SOUND_SOMEONE_END_JUMP = "someone_jump_end.mp3";
    static constexpr const char* SOUND_SOMEONE_LANDING_JUMP = "someone_jump_land.mp3";
    static constexpr const char* SOUND_SOMEONE_JUMP = "someone_jump_start.mp3";
    static constexpr const char* SOUND_SOMEONE_MOVE_HARD = "someone_hard.mp3";
    static constexpr const char* SOUND_SOMEONE_DRIFF_RUNNING = "someone_driff_running.mp3";
    static constexpr const char* SOUND_SOMEONE_SIGH = "someone_sigh.mp3";
    static constexpr const char* SOUND_SOMEONE_RUNNING = "someone_running.mp3";
};
