#include "screens/MenuScene.h"

#include <json/json.h>

#include "engine/base/Log.h"
#include "engine/scene/Scene.h"
#include "frame/CommonConstant.h"
#include "frame/NativeHelper.h"
#include "screens/ScreenWidgets.h"
#include "services/GameProgress.h"
#include "services/GameSettings.h"
#include "services/SoundService.h"

namespace {
// Once per run of the game, not once per menu.
bool runStateDone = false;
}  // namespace

engine::Scene* MenuScene::createScene() {
    engine::Scene* scene = engine::Scene::create();
    if (MenuScene* layer = create()) scene->addChild(layer);
    return scene;
}

MenuScene* MenuScene::create() {
    auto* layer = new MenuScene();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

MenuScene::~MenuScene() {
    if (CommonConstant::currentSceneLayer == this) CommonConstant::currentSceneLayer = nullptr;
}

bool MenuScene::init() {
    if (!ScreenBaseLayer::init()) return false;
    engine::log("MenuScene: a stand-in until the menu's board is built");
    return true;
}

void MenuScene::resetRunState() {
    runStateDone = false;
}

void MenuScene::onEnter() {
    ScreenBaseLayer::onEnter();
    CommonConstant::currentSceneLayer = this;
}

void MenuScene::onEnterTransitionDidFinish() {
    ScreenBaseLayer::onEnterTransitionDidFinish();
    if (!_firstEntryPending) return;
    _firstEntryPending = false;
    ScreenWidgets::stopAllSounds();
    SoundService::playMusic(CommonConstant::SOUND_MENU_BACKGROUND);
    if (runStateDone) return;
    runStateDone = true;
    // Settings the platform sent while the menu was coming in were delivered just now, by the base
    // layer; the defaults only fill the gap, they never replace them.
    if (!gameSettings) {
        Json::Value empty;
        auto* settings = new GameSettings();
        settings->Deserialize(empty);
        setGameSettings(settings);
    }
    NativeHelper::requestGetGameData(CommonConstant::STR_KEY_CURRENT_LEVEL);
}

void MenuScene::onReceivedGameData(const std::string& text) {
    engine::log("settingValue : %s", text.c_str());
    GameProgress::onReceivedGameData(text);
}
