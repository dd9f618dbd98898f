#include "screens/LoadingScene.h"

#include "engine/render/Label.h"
#include "frame/CommonConstant.h"
#include "screens/SceneFlow.h"
#include "screens/ScreenWidgets.h"

engine::Scene* LoadingScene::createScene(int level) {
    return ScreenWidgets::sceneWith(create(level));
}

LoadingScene* LoadingScene::create(int level) {
    return engine::initOrDelete(new LoadingScene(), &LoadingScene::initWithLevel, level);
}

LoadingScene::~LoadingScene() {
    CommonConstant::leaveSceneLayer(this);
}

bool LoadingScene::initWithLevel(int level) {
    if (!Layer::init()) return false;
    _level = level;
    _label = ScreenWidgets::addLoadingLabel(this, LABEL_FADE_SECONDS);
    return true;
}

void LoadingScene::onEnter() {
    Layer::onEnter();
    CommonConstant::enterSceneLayer(this);
}

void LoadingScene::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
    // A second finished entry, as after a pushed screen goes, must not open the level again.
    if (!_firstEntryPending) return;
    _firstEntryPending = false;
    ScreenWidgets::stopAllSounds();
    SceneFlow::toPlay(_level);
}
