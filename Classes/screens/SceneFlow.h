#pragma once
// The one place where the game changes scenes: to the menu, into a level through the loading screen,
// to the level-passed and level-failed screens, and the overlays pushed over a screen and popped.
// Every screen around play and the play scene go through it, so the rule of the scene stack lives
// here alone: a screen that replaces the running one also ends every screen covered by it. Going
// home from the pause screen, or resetting the progress from the settings over the pause or failed
// screen, therefore leaves the menu alone on the stack, and no covered play scene lives on to hear
// the platform's events.
//
// Levels are checked before any screen is built for them: a level outside 1 to
// LevelData::getMaxLevel() (or, in the developer build, not in the level map) is refused with a log
// line. The play scene is made by a factory that the play field installs; until one is installed, or
// when it cannot build a level, the loading screen logs and goes to the menu instead of hanging.
//
// Every function only asks the Director; the change takes effect at the frame's switch point.

#include <functional>
#include <string>

namespace engine {
class Scene;
}

class GameSettings;

class SceneFlow {
public:
    // A change without a fade (the scene is simply replaced or pushed).
    static constexpr float NO_TRANSITION = -1.0f;

    // Makes the play scene of a level, or null when it cannot.
    using PlaySceneFactory = std::function<engine::Scene*(int level)>;
    static void setPlaySceneFactory(PlaySceneFactory factory);
    static bool hasPlaySceneFactory();

    // The demonstration of a level's solution ("Show me" on the pause and failed screens), installed
    // by the play field as its factory is. `has` tells whether a level has a solution to show,
    // `start` replaces the running scene by the demonstration (false, nothing changed, when it
    // cannot), `playedLevel` is the level of the play scene alive under the running screen (0: none).
    struct Demonstration {
        std::function<bool(int level)> has;
        std::function<bool(int level)> start;
        std::function<int()> playedLevel;
    };
    static void setDemonstration(Demonstration demonstration);
    static bool hasDemonstration(int level);
    static bool startDemonstration(int level);
    static int getPlayedLevel();
    // Replaces the running scene (and every scene it covers) by `scene`, without a fade.
    static void toScene(engine::Scene* scene);

    // ---- replacing the running scene (every covered scene ends with it) --------------------------
    // The menu, with a fade through black of `fadeSeconds` (0: the fade ends on the next frame).
    static void toMenu(float fadeSeconds);
    // The same, the menu showing `toast` (a word on what just happened) as it appears.
    static void toMenu(float fadeSeconds, const std::string& toast);
    // The loading screen of `level`, without a fade. The loading screen checks the level: one that
    // cannot be played leads on to the menu.
    static void toLoading(int level);
    // The play scene of `level`, without a fade; the loading screen's end and the menu's swap. A level
    // that cannot be played leads to the menu instead (logged), where a toast tells the player that
    // the level is not in the game (or cannot be opened); false then.
    static bool toPlay(int level);
    // Where "Next" and "Previous" lead: the loading screen of `level`, or, for PAST_THE_LAST_LEVEL,
    // the last level's passed screen, as after the last level.
    static void toLevel(int level);
    // The level-passed or level-failed screen of `level`. False (logged, nothing changes) for a level
    // outside the game.
    static bool showPassed(int level, float fadeSeconds);
    static bool showFailed(int level, float fadeSeconds);

    // ---- overlays ----------------------------------------------------------------------------------
    // `scene` over the running one, which stays alive underneath.
    static void push(engine::Scene* scene, float fadeSeconds);
    // Back to the scene below.
    static void pop();

    // ---- levels ------------------------------------------------------------------------------------
    // 1 to LevelData::getMaxLevel().
    static bool isLevelInGame(int level);
    // A level the game can build: in the game and, in the developer build, a level of the level map.
    // The built-in table is asked by the play field's factory itself.
    static bool hasLevelRecord(int level);
    // A level the player can be sent to: one the game can build that is in the built-in table (or,
    // in the developer build, in the level map). Until every level exists, and for any developer map,
    // the game goes past the levels that do not.
    static bool levelExists(int level);
    // What "Next" leads to after `level`, and what "Previous" leads back to: the next (previous)
    // level that exists, in the level map's order in the developer build. PAST_THE_LAST_LEVEL when no
    // level follows, 0 when none comes before.
    static constexpr int PAST_THE_LAST_LEVEL = 0;
    static int getNextLevel(int level);
    static int getPreviousLevel(int level);
    // The level the menu opens for the highest open level `level`: that level when it exists, else
    // the next one that does; PAST_THE_LAST_LEVEL when none does.
    static int getLevelToOpen(int level);
    // The highest open level as the player meets it: CommonConstant::currentLevel, or the level the
    // menu opens in its place.
    static bool isHighestOpenLevel(int level);
    // The level whose passed screen is the game's last: LevelData::getMaxLevel(), or in the developer
    // build the level map's last level.
    static int getLastLevel();
    // The level map's first level (developer build), 0 when the map has none or cannot be read.
    static int getFirstMapLevel();

    // The remote game settings, or the defaults while none are installed.
    static const GameSettings& getGameSettings();

private:
    static void replace(engine::Scene* scene, float fadeSeconds);
};
