#include "screens/InfoScene.h"

#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "frame/CommonConstant.h"
#include "frame/GameUtils.h"
#include "screens/SceneFlow.h"
#include "screens/ScreenButtons.h"
#include "screens/ScreenWidgets.h"

namespace {
constexpr float kTabletMarginX = 15.0f;
constexpr float kTabletMarginY = 20.0f;
constexpr float kPhoneMargin = 10.0f;
}  // namespace

engine::Scene* InfoScene::createScene() {
    return ScreenWidgets::sceneWith(create());
}

InfoScene::InfoScene() : _buttons(std::make_unique<ScreenButtons>(ScreenButtons::STYLE::TINT_PRESSED)) {}

InfoScene::~InfoScene() {
    CommonConstant::leaveSceneLayer(this);
}

bool InfoScene::init() {
    if (!Layer::init()) return false;
    const engine::Size size = ScreenWidgets::visibleSize();
    const engine::Vec2 origin = ScreenWidgets::visibleOrigin();
    _background = ScreenWidgets::createPicture(CommonConstant::isIphone5 ? "info_background_ip5.jpg"
                                                                         : "info_background.jpg");
    _background->setPosition(ScreenWidgets::visibleCentre());
    addChild(_background, -1);

    _close = ScreenWidgets::createPicture(FRAME_CLOSE);
    _close->setColor(engine::Color3B::WHITE);
    const engine::Size button = _close->getContentSize();
    const bool tablet = GameUtils::isIpad();
    const float marginX = tablet ? kTabletMarginX : kPhoneMargin * CommonConstant::scaleFactor;
    const float marginY = tablet ? kTabletMarginY : kPhoneMargin * CommonConstant::scaleFactor;
    _close->setPosition(origin.x + size.width - 0.5f * button.width - marginX,
                        origin.y + size.height - 0.5f * button.height - marginY);
    addChild(_close);

    // The keys of a keyboard, where there is one: they press the buttons of the screens.
    _keys = ScreenWidgets::createLabel(ScreenWidgets::FONT_TEXT, STR_KEYS);
    // Beside the close button, right of the picture's title.
    _keys->setScale(tablet ? 0.5f : 0.4f);
    _keys->setAnchorPoint(engine::Vec2(1.0f, 0.5f));
    _keys->setPosition(_close->getPositionX() - 0.5f * button.width - marginX, _close->getPositionY());
    addChild(_keys);

    ScreenButtons::Button close;
    close.node = _close;
    close.isPicture = true;
    close.leavesScreen = true;
    close.action = [] { SceneFlow::pop(); };
    close.keys = {engine::KeyCode::ESCAPE};
    _buttons->add(close);
    _buttons->attach(this);
    return true;
}

void InfoScene::onEnter() {
    Layer::onEnter();
    CommonConstant::enterSceneLayer(this);
}
