#pragma once
// Small pieces every screen around play shares: its texts in the bitmap fonts (with a system-font
// stand-in when a font cannot be read, so a screen with a broken font still shows its buttons), its
// pictures, the click, the silence before a new screen's music, the analytics label "<name>_<level>",
// the confirmation dialog placed as every screen places it, and the "Loading ..." text.

#include <cstdint>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/render/Label.h"
#include "screens/ScreenButtons.h"

namespace engine {
class FiniteTimeAction;
class Node;
class Scene;
class Sprite;
}  // namespace engine

class QDMessageBoxLayer;

class ScreenWidgets {
public:
    static constexpr const char* FONT_TITLE = "MenuTitle.fnt";
    static constexpr const char* FONT_BUTTON = "Menu.fnt";
    static constexpr const char* FONT_TEXT = "Normal.fnt";
    static constexpr const char* SOUND_CLICK = "btn_click.mp3";
    static constexpr const char* TEXT_LOADING = "Loading ...";
    // The confirmation dialogs of the screens (the play scene uses its own tag).
    static constexpr int TAG_QUESTION = 3;
    static constexpr int Z_ORDER_QUESTION = 20;

    // A new scene holding the screen's layer; an empty scene when the layer could not be made.
    static engine::Scene* sceneWith(engine::Node* layer);
    // A white label centred on its position.
    static engine::Label* createLabel(const char* font, const std::string& text,
                                      engine::TextHAlignment alignment = engine::TextHAlignment::CENTER,
                                      float maxLineWidth = 0.0f);
    // A frame of the shared atlas, or a picture file of that name; an empty sprite (logged) when
    // neither exists.
    static engine::Sprite* createPicture(const std::string& name);

    static engine::Size visibleSize();
    static engine::Vec2 visibleOrigin();
    static engine::Vec2 visibleCentre();

    // "btn_click.mp3" when the player's sound is on.
    static void playClick();
    // Every effect and the music stop: a screen that brings its own music starts from silence.
    static void stopAllSounds();
    // Reports "<name>_<level>" as a button press.
    static void trackLevelButton(const char* name, int level);

    // "Show me" on a screen at `at`: the level played by its solution. Null (nothing added) when no
    // solution ships for the level.
    static engine::Label* createShowMe(engine::Node* screen, int level, const engine::Vec2& at);
    // The button of that label: its tap (or H) leaves the screen for the demonstration.
    static ScreenButtons::Button showMeButton(engine::Node* label, int level);

    // A confirmation dialog on `parent` (tag 3, z-order 20, lower-left corner at the visible area's).
    // The actions run on `parent`. Null when the dialog cannot be built.
    static QDMessageBoxLayer* showQuestion(engine::Node* parent, const std::string& message,
                                           engine::FiniteTimeAction* agree, engine::FiniteTimeAction* refuse,
                                           bool ratingMode = false);

    // "Loading ..." in "Normal.fnt" at the centre lowered by 1.5 units + its height - 20 x scale, at
    // z-order 10, fading in from clear over `fadeSeconds`.
    static engine::Label* addLoadingLabel(engine::Node* parent, float fadeSeconds);

    // The level-end screens' way into a level: a black curtain (tag `curtainTag`, z-order 9) and the
    // loading text fade in over 0.3 s; on the next frame every sound stops, the curtain is made fully
    // black and the loading screen of `level` replaces the screen (past the last level, the last
    // level's passed screen: SceneFlow::toLevel).
    static void startLoadingEffect(engine::Node* layer, int curtainTag, int level);
    static constexpr float LOADING_EFFECT_SECONDS = 0.3f;
};
