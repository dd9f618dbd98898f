#include "screens/ScreenWidgets.h"

#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "frame/CommonConstant.h"
#include "frame/GameUtils.h"
#include "frame/NativeHelper.h"
#include "screens/GraySprite.h"
#include "screens/QDMessageBoxLayer.h"
#include "screens/SceneFlow.h"
#include "services/SoundService.h"

namespace {
// Size of the system-font stand-in for a bitmap font that cannot be read.
constexpr float kFallbackFontSize = 24.0f;
// One above the curtain, so the text stays readable when the curtain is opaque.
constexpr int kLoadingLabelZOrder = 10;
constexpr int kLoadingCurtainZOrder = 9;
}  // namespace

engine::Scene* ScreenWidgets::sceneWith(engine::Node* layer) {
    engine::Scene* scene = engine::Scene::create();
    // A null layer still gives a scene, only an empty one.
    if (layer) scene->addChild(layer);
    return scene;
}

engine::Label* ScreenWidgets::createLabel(const char* font, const std::string& text,
                                          engine::TextHAlignment alignment, float maxLineWidth) {
    engine::Label* label = engine::Label::createWithBMFont(font, text, alignment, maxLineWidth);
    if (!label) {
        engine::logWarning(
            "ScreenWidgets: the font \"%s\" cannot be read; \"%s\" is shown in the system font", font,
            text.c_str());
        label = engine::Label::createWithSystemFont(text, "Arial", kFallbackFontSize);
        label->setMaxLineWidth(maxLineWidth);
        label->setHorizontalAlignment(alignment);
    }
    label->setColor(engine::Color3B::WHITE);
    return label;
}

engine::Sprite* ScreenWidgets::createPicture(const std::string& name) {
    return engine::Sprite::createWithFrameNameOrFile(name);
}

engine::Size ScreenWidgets::visibleSize() {
    return engine::Director::getInstance()->getVisibleSize();
}

engine::Vec2 ScreenWidgets::visibleOrigin() {
    return engine::Director::getInstance()->getVisibleOrigin();
}

engine::Vec2 ScreenWidgets::visibleCentre() {
    const engine::Size size = visibleSize();
    const engine::Vec2 origin = visibleOrigin();
    // The origin must be added because the visible area need not start at (0, 0): with origin (0,
    // 80) and size 640 by 960 the centre is (320, 560).
    return engine::Vec2(origin.x + 0.5f * size.width, origin.y + 0.5f * size.height);
}

void ScreenWidgets::playClick() {
    SoundService::playGameEffect(SOUND_CLICK);
}

void ScreenWidgets::stopAllSounds() {
    engine::AudioEngine* audio = engine::AudioEngine::getInstance();
    // Effects and music are stopped by separate calls, so silence needs both.
    audio->stopAllEffects();
    audio->stopBackgroundMusic();
}

void ScreenWidgets::trackLevelButton(const char* name, int level) {
    // The level becomes part of the name: "next" and 12 are tracked as "next_12".
    NativeHelper::trackUserClickedButton(GameUtils::format("%s_%i", name, level), 1);
}

engine::Label* ScreenWidgets::createShowMe(engine::Node* screen, int level, const engine::Vec2& at) {
    if (!SceneFlow::hasDemonstration(level)) return nullptr;
    engine::Label* label = createLabel(FONT_BUTTON, "Show me");
    label->setPosition(at);
    screen->addChild(label);
    return label;
}

ScreenButtons::Button ScreenWidgets::showMeButton(engine::Node* label, int level) {
    ScreenButtons::Button showMe;
    showMe.node = label;
    showMe.leavesScreen = true;
    showMe.keys = {engine::KeyCode::H};
    showMe.action = [level] { SceneFlow::startDemonstration(level); };
    return showMe;
}

QDMessageBoxLayer* ScreenWidgets::showQuestion(engine::Node* parent, const std::string& message,
                                               engine::FiniteTimeAction* agree,
                                               engine::FiniteTimeAction* refuse, bool ratingMode) {
    // The parent is also the target, so the chosen action runs on the node that asked and does not
    // depend on the dialog, which is gone by then.
    QDMessageBoxLayer* dialog =
        QDMessageBoxLayer::create(message, parent, agree, refuse, ratingMode, "YES", "NO");
    if (!dialog) {
        engine::log("ScreenWidgets: the question \"%s\" cannot be shown", message.c_str());
        return nullptr;
    }
    dialog->setTag(TAG_QUESTION);
    dialog->setAnchorPoint(engine::Vec2::ZERO);
    dialog->setPosition(visibleOrigin());
    parent->addChild(dialog, Z_ORDER_QUESTION);
    return dialog;
}

engine::Label* ScreenWidgets::addLoadingLabel(engine::Node* parent, float fadeSeconds) {
    engine::Label* label = createLabel(FONT_TEXT, TEXT_LOADING);
    const float height = label->getBoundingBox().size.height;
    const engine::Vec2 centre = visibleCentre();
    // The offset is measured downwards from the centre. With a unit height of 100, a label height
    // of 30 and a scale factor of 1, the label sits 150 + 30 - 20 = 160 below it.
    label->setPosition(centre.x, centre.y - (1.5f * CommonConstant::UNIT_SIZE.height + height -
                                             20.0f * CommonConstant::scaleFactor));
    // Transparent before it is added, so the text does not flash up before the fade begins.
    label->setOpacity(0);
    parent->addChild(label, kLoadingLabelZOrder);
    label->runAction(engine::FadeIn::create(fadeSeconds));
    return label;
}

void ScreenWidgets::startLoadingEffect(engine::Node* layer, int curtainTag, int level) {
    const engine::Size size = visibleSize();
    GraySprite* curtain = GraySprite::create(size.width, size.height, 0);
    // The screen's own words (its title and buttons) fade away as the curtain comes, so that
    // "Loading ..." stands alone and is not read as one more button under the last one.
    for (engine::Node* child : layer->getChildren()) {
        if (dynamic_cast<engine::Label*>(child))
            child->runAction(engine::FadeOut::create(LOADING_EFFECT_SECONDS));
    }
    addLoadingLabel(layer, LOADING_EFFECT_SECONDS);
    auto leave = [curtain, level] {
        stopAllSounds();
        if (curtain) {
            curtain->stopAllActions();
            curtain->setOpacity(255);
        }
        SceneFlow::toLevel(level);
    };
    if (!curtain) {
        // Without its picture the curtain cannot be shown; the way into the level stays open.
        layer->scheduleOnce([leave](float) { leave(); }, LOADING_EFFECT_SECONDS, "ScreenWidgets::loading");
        return;
    }
    curtain->setTag(curtainTag);
    curtain->setAnchorPoint(engine::Vec2::ZERO);
    curtain->setPosition(visibleOrigin());
    layer->addChild(curtain, kLoadingCurtainZOrder);
    curtain->runAction(engine::Sequence::create(
        engine::FadeIn::create(LOADING_EFFECT_SECONDS), engine::CallFunc::create([layer, leave] {
            layer->scheduleOnce([leave](float) { leave(); }, 0.0f, "ScreenWidgets::loading");
        })));
}
