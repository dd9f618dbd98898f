#pragma once
// Plays an animation on a sprite, once (its loops times); wrap it in RepeatForever for a loop. Each
// frame shows for its share of the duration, the first one on the first step. At the end the sprite
// keeps the last frame unless the animation asks to restore the original one.

#include <vector>

#include "engine/action/Action.h"

namespace engine {

class Animation;
class SpriteFrame;

class Animate : public ActionInterval {
public:
    static Animate* create(Animation* animation);
    ~Animate() override;
    bool initWithAnimation(Animation* animation);

    Animation* getAnimation() const { return _animation; }
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float time) override;
    Animate* clone() const override;
    // The index of the frame shown last, or -1 before the first step.
    int getCurrentFrameIndex() const { return _currentFrame; }

private:
    Animate() = default;
    Animation* _animation = nullptr;   // retained
    SpriteFrame* _original = nullptr;  // retained while running, when restoring
    std::vector<float> _splitTimes;    // start of each frame, in fractions of one loop
    int _currentFrame = -1;
    unsigned int _executedLoops = 0;
};

}  // namespace engine
