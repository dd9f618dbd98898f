#include "screens/CreditScene.h"

#include "engine/render/Sprite.h"
#include "frame/CommonConstant.h"
#include "screens/SceneFlow.h"
#include "screens/ScreenButtons.h"
#include "screens/ScreenWidgets.h"

namespace {
constexpr int kLightZOrder = 1;
constexpr int kButtonZOrder = 2;
}  // namespace

engine::Scene* CreditScene::createScene() {
    return ScreenWidgets::sceneWith(create());
}

CreditScene::CreditScene() : _buttons(std::make_unique<ScreenButtons>(ScreenButtons::STYLE::TINT_PRESSED)) {}

CreditScene::~CreditScene() {
    CommonConstant::leaveSceneLayer(this);
}

bool CreditScene::init() {
    if (!Layer::init()) return false;
    const engine::Size size = ScreenWidgets::visibleSize();
    const engine::Vec2 origin = ScreenWidgets::visibleOrigin();
    _background = ScreenWidgets::createPicture(CommonConstant::isIphone5 ? "credits_background_ip5.jpg"
                                                                         : "credits_background.jpg");
    _background->setPosition(ScreenWidgets::visibleCentre());
    addChild(_background, -1);

    engine::Sprite* light = ScreenWidgets::createPicture(
        CommonConstant::isIphone5 ? "level_complete_light_ip5.png" : "level_complete_light.png");
    light->setPosition(ScreenWidgets::visibleCentre());
    addChild(light, kLightZOrder);

    _home = ScreenWidgets::createPicture(FRAME_HOME);
    _home->setColor(engine::Color3B::WHITE);
    _home->setPosition(origin.x + 0.5f * size.width, origin.y + 0.1f * size.height);
    addChild(_home, kButtonZOrder);

    ScreenButtons::Button close;
    close.node = _home;
    close.isPicture = true;
    close.leavesScreen = true;
    close.action = [] { SceneFlow::pop(); };
    close.keys = {engine::KeyCode::ESCAPE};
    _buttons->add(close);
    _buttons->attach(this);
    return true;
}

void CreditScene::onEnter() {
    Layer::onEnter();
    CommonConstant::enterSceneLayer(this);
}
