#pragma once
// The guide hand that shows a move: the sprite of "GuideHand.plist" and its two gestures, pressing
// (the frames "touch_down_0" to "touch_down_3") and lifting (the frames "touch_up_0" and "touch_up_1").
// The menu's and the levels' tutorials move it along their own curve (HandDemonstration); the
// demonstration of a level's solution ("Show me") puts it wherever the scripted finger is.

namespace engine {
class FiniteTimeAction;
class Sprite;
}  // namespace engine

class GuideHand {
public:
    static constexpr const char* SHEET = "GuideHand.plist";
    static constexpr float FRAME_SECONDS = 0.05f;
    static constexpr float FADE_SECONDS = 0.5f;
    static constexpr const char* LAST_PRESSING_FRAME = "touch_down_3.png";
    static constexpr const char* LAST_LIFTING_FRAME = "touch_up_1.png";

    // The hand at its first pressing frame; without its pictures an empty sprite, so that whatever it
    // shows still runs (logged once a call).
    static engine::Sprite* create();
    // The pressing and the lifting frames as actions. Without the pictures each is an animation of no
    // frames that takes no time (so a demonstration runs on with an empty hand); null only when the
    // engine cannot make the action.
    static engine::FiniteTimeAction* press();
    static engine::FiniteTimeAction* lift();
};
