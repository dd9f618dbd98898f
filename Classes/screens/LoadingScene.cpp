#include "screens/LoadingScene.h"

#include "engine/render/Label.h"
#include "frame/CommonConstant.h"
#include "screens/SceneFlow.h"
#include "screens/ScreenWidgets.h"

engine::Scene* LoadingScene::createScene(int level) {
    return ScreenWidgets::sceneWith(create(level));
}

LoadingScene* LoadingScene::create(int level) {
    auto* layer = new LoadingScene();
    if (layer->initWithLevel(level)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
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
    if (!_firstEntryPending) return;
    _firstEntryPending = false;
    ScreenWidgets::stopAllSounds();
    SceneFlow::toPlay(_level);
}
