#pragma once
// The guide hand that shows a move: the sprite of "GuideHand.plist" and its two gestures, pressing
// (the frames "touch_down_0" to "touch_down_3") and lifting (the frames "touch_up_0" and "touch_up_1").
// The menu's and the levels' tutorials move it along their own curve; the demonstration of a level's solution ("Show me")
// puts it wherever the scripted finger is.

namespace engine {
class FiniteTimeAction;
class Sprite;
}  // namespace engine

class GuideHand {
public:
    static constexpr const char* SHEET = "GuideHand.plist";
    static constexpr float FRAME_SECONDS = 0.05f;
    static constexpr float FADE_SECONDS = 0.5f;

    // The hand at its first pressing frame; without its pictures an empty sprite, so that whatever it
    // shows still runs (logged once a call).
    static engine::Sprite* create();
    // The pressing and the lifting frames as actions; null when the pictures are missing.
    static engine::FiniteTimeAction* press();
    static engine::FiniteTimeAction* lift();
};
