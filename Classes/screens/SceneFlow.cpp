/*
 * Turns a wish such as opening a level into one call on the Director: the level is checked first,
 * then the scene is built, then it is wrapped in an optional fade and handed over. Changes of
 * screen meet in replace(), while push() and pop() leave the scenes below alone. The only state
 * kept for the flow is the installed factory, so the play field must install it before toPlay()
 * can succeed. Questions about levels are answered from LevelData's maximum and, when
 * CommonConstant::isTestVersion is set, from the level map, which is parsed anew for each
 * question.
 */
#include "screens/SceneFlow.h"

#include <algorithm>
#include <vector>

#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transition.h"
#include "frame/CommonConstant.h"
#include "frame/GameBaseLayer.h"
#include "level/LevelData.h"
#include "level/LevelInfo1.h"
#include "level/MapParser.h"
#include "screens/LevelFailedScene.h"
#include "screens/LevelPassedScene.h"
#include "screens/LoadingScene.h"
#include "screens/MenuScene.h"
#include "services/GameSettings.h"

namespace {

// The function-local static is built on first use, so a factory can be installed even during
// static initialization elsewhere. It starts empty, which hasPlaySceneFactory() reports as false.
SceneFlow::PlaySceneFactory& playSceneFactory() {
    static SceneFlow::PlaySceneFactory factory;
    return factory;
}

engine::Scene* withFade(engine::Scene* scene, float fadeSeconds) {
    // The sign decides: NO_TRANSITION (-1) returns the scene itself, while 0 still builds a
    // TransitionFade.
    if (fadeSeconds < 0.0f) return scene;
    return engine::TransitionFade::create(fadeSeconds, scene);
}

// The levels of the level map, in its order; empty when the map cannot be read.
std::vector<int> mapLevels() {
    MapParser* parser = MapParser::create(LevelInfo1::getMapFile().c_str());
    return parser ? parser->getListLevel() : std::vector<int>();
}

}  // namespace

// Replaces an earlier factory. An empty function uninstalls it, and toPlay() then falls back to
// the menu.
void SceneFlow::setPlaySceneFactory(PlaySceneFactory factory) {
    playSceneFactory() = std::move(factory);
}

bool SceneFlow::hasPlaySceneFactory() {
    return static_cast<bool>(playSceneFactory());
}

void SceneFlow::replace(engine::Scene* scene, float fadeSeconds) {
    engine::Director::getInstance()->replaceSceneClearingStack(withFade(scene, fadeSeconds));
}

void SceneFlow::toMenu(float fadeSeconds) {
    replace(MenuScene::createScene(), fadeSeconds);
}

void SceneFlow::toLoading(int level) {
    replace(LoadingScene::createScene(level), NO_TRANSITION);
}

bool SceneFlow::toPlay(int level) {
    engine::Scene* play = nullptr;
    // The order matters: the factory is called last, because calling an empty std::function
    // throws. Each failing branch leaves play null, and the test below turns that into the menu.
    if (!hasLevelRecord(level)) {
        engine::log("SceneFlow: level %d has no record; back to the menu", level);
    } else if (!hasPlaySceneFactory()) {
        engine::log("SceneFlow: no play scene can be made yet; level %d is not opened, back to the menu",
                    level);
    } else if (!(play = playSceneFactory()(level))) {
        engine::log("SceneFlow: the play scene of level %d cannot be made; back to the menu", level);
    }
    if (!play) {
        toMenu(NO_TRANSITION);
        return false;
    }
    replace(play, NO_TRANSITION);
    return true;
}

bool SceneFlow::showPassed(int level, float fadeSeconds) {
    // Only the range is checked, not the level map as in toPlay(), so the developer build also
    // shows this screen for a level the map lacks.
    if (!isLevelInGame(level)) {
        engine::log("SceneFlow: no level-passed screen for level %d, which is not in the game", level);
        return false;
    }
    replace(LevelPassedScene::createScene(level), fadeSeconds);
    return true;
}

bool SceneFlow::showFailed(int level, float fadeSeconds) {
    if (!isLevelInGame(level)) {
        engine::log("SceneFlow: no level-failed screen for level %d, which is not in the game", level);
        return false;
    }
    replace(LevelFailedScene::createScene(level), fadeSeconds);
    return true;
}

void SceneFlow::push(engine::Scene* scene, float fadeSeconds) {
    if (!scene) {
        engine::log("SceneFlow: no scene to push");
        return;
    }
    engine::Director::getInstance()->pushScene(withFade(scene, fadeSeconds));
}

void SceneFlow::pop() {
    engine::Director* director = engine::Director::getInstance();
    // The bottom scene is never popped: the game would have nothing to show.
    if (director->getSceneCount() < 2) {
        engine::log("SceneFlow: nothing to go back to; the screen stays");
        return;
    }
    director->popScene();
}

bool SceneFlow::isLevelInGame(int level) {
    return level >= 1 && level <= LevelData::getMaxLevel();
}

bool SceneFlow::hasLevelRecord(int level) {
    if (!isLevelInGame(level)) return false;
    // Without the test flag the range alone decides and the map is not parsed. With it, a map of
    // 3, 7, 9 refuses level 5 although 5 may be in range.
    if (!CommonConstant::isTestVersion) return true;
    const std::vector<int> levels = mapLevels();
    return std::find(levels.begin(), levels.end(), level) != levels.end();
}

int SceneFlow::getNextLevel(int level) {
    if (CommonConstant::isTestVersion) {
        const std::vector<int> levels = mapLevels();
        auto it = std::find(levels.begin(), levels.end(), level);
        // With a map of 3, 7, 9, level 3 gives 7. Level 9 is the last and level 5 is absent, so
        // both fall through to level + 1: 10 and 6. The result is not held to the maximum; the
        // game's last level gives a number that isLevelInGame() refuses.
        if (it != levels.end() && it + 1 != levels.end()) return *(it + 1);
    }
    return level + 1;
}

int SceneFlow::getFirstMapLevel() {
    const std::vector<int> levels = mapLevels();
    return levels.empty() ? 0 : levels.front();
}

const GameSettings& SceneFlow::getGameSettings() {
    // The result is a reference, so the defaults are static to outlive the call.
    static const GameSettings defaults;
    return GameBaseLayer::gameSettings ? *GameBaseLayer::gameSettings : defaults;
}
