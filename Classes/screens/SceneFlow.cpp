#include "screens/SceneFlow.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transition.h"
#include "frame/CommonConstant.h"
#include "frame/GameBaseLayer.h"
#include "frame/GameUtils.h"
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

namespace {
SceneFlow::Demonstration& demonstration() {
    static SceneFlow::Demonstration installed;
    return installed;
}
}  // namespace

void SceneFlow::setDemonstration(Demonstration d) {
    demonstration() = std::move(d);
}

bool SceneFlow::hasDemonstration(int level) {
    return demonstration().has && demonstration().has(level);
}

bool SceneFlow::startDemonstration(int level) {
    if (!hasDemonstration(level) || !demonstration().start) {
        engine::log("SceneFlow: level %d has no solution to show", level);
        return false;
    }
    return demonstration().start(level);
}

int SceneFlow::getPlayedLevel() {
    return demonstration().playedLevel ? demonstration().playedLevel() : 0;
}

void SceneFlow::toScene(engine::Scene* scene) {
    if (scene) replace(scene, NO_TRANSITION);
}

void SceneFlow::replace(engine::Scene* scene, float fadeSeconds) {
    engine::Director::getInstance()->replaceSceneClearingStack(withFade(scene, fadeSeconds));
}

void SceneFlow::toMenu(float fadeSeconds) {
    replace(MenuScene::createScene(), fadeSeconds);
}

void SceneFlow::toMenu(float fadeSeconds, const std::string& toast) {
    engine::Scene* menu = MenuScene::createScene();
    auto* layer = menu && !menu->getChildren().empty()
                      ? dynamic_cast<GameBaseLayer*>(menu->getChildren().at(0))
                      : nullptr;
    if (layer) layer->showToasMessage(toast);
    replace(menu, fadeSeconds);
}

void SceneFlow::toLoading(int level) {
    replace(LoadingScene::createScene(level), NO_TRANSITION);
}

bool SceneFlow::toPlay(int level) {
    engine::Scene* play = nullptr;
    if (!hasLevelRecord(level)) {
        engine::log("SceneFlow: level %d has no record; back to the menu", level);
    } else if (!hasPlaySceneFactory()) {
        engine::log("SceneFlow: no play scene can be made yet; level %d is not opened, back to the menu",
                    level);
    } else if (!(play = playSceneFactory()(level))) {
        engine::logWarning("SceneFlow: the play scene of level %d cannot be made; back to the menu", level);
    }
    if (!play) {
        // Never a silent return to the menu: the player hears why.
        toMenu(NO_TRANSITION, levelExists(level) ? GameUtils::format("Level %i cannot be opened", level)
                                                 : GameUtils::format("Level %i is not in the game", level));
        return false;
    }
    replace(play, NO_TRANSITION);
    return true;
}

void SceneFlow::toLevel(int level) {
    if (level == PAST_THE_LAST_LEVEL) {
        engine::log("SceneFlow: no level follows; the last level's passed screen");
        showPassed(getLastLevel(), NO_TRANSITION);
        return;
    }
    toLoading(level);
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

bool SceneFlow::levelExists(int level) {
    if (!hasLevelRecord(level)) return false;
    return CommonConstant::isTestVersion || LevelData::holdsLevel(level);
}

int SceneFlow::getNextLevel(int level) {
    if (CommonConstant::isTestVersion) {
        const std::vector<int> levels = mapLevels();
        auto it = std::find(levels.begin(), levels.end(), level);
        if (it != levels.end()) return it + 1 != levels.end() ? *(it + 1) : PAST_THE_LAST_LEVEL;
        // A level that is not in the map goes on to the first of the map's levels above it.
        return getLevelToOpen(level + 1);
    }
    return getLevelToOpen(level + 1);
}

int SceneFlow::getPreviousLevel(int level) {
    if (CommonConstant::isTestVersion) {
        const std::vector<int> levels = mapLevels();
        auto it = std::find(levels.begin(), levels.end(), level);
        if (it != levels.end()) return it != levels.begin() ? *(it - 1) : 0;
        int below = 0;
        for (int n : levels)
            if (n < level && n > below) below = n;
        return below;
    }
    for (int n = std::min(level - 1, LevelData::getMaxLevel()); n >= 1; --n)
        if (levelExists(n)) return n;
    return 0;
}

int SceneFlow::getLevelToOpen(int level) {
    level = std::max(level, 1);
    if (CommonConstant::isTestVersion) {
        int above = PAST_THE_LAST_LEVEL;
        for (int n : mapLevels())
            if (n >= level && isLevelInGame(n) && (above == PAST_THE_LAST_LEVEL || n < above)) above = n;
        return above;
    }
    for (int n = level; n <= LevelData::getMaxLevel(); ++n)
        if (levelExists(n)) return n;
    return PAST_THE_LAST_LEVEL;
}

bool SceneFlow::isHighestOpenLevel(int level) {
    const int open = CommonConstant::currentLevel;
    // No progress known (a level started from the command line): no level is the highest open one.
    if (open < 1) return false;
    if (level == open) return true;
    return level > open && open <= LevelData::getMaxLevel() && getLevelToOpen(open) == level;
}

int SceneFlow::getLastLevel() {
    if (CommonConstant::isTestVersion) {
        int last = 0;
        for (int n : mapLevels())
            if (isLevelInGame(n)) last = std::max(last, n);
        if (last > 0) return last;
    }
    return LevelData::getMaxLevel();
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
