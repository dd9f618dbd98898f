#pragma once
// A flip-book: sprite frames shown one after another, each for a number of delay units. Frames may
// come from different atlases. Played by the Animate action.

#include <string>

#include "engine/base/Ref.h"
#include "engine/base/Vector.h"

namespace engine {

class SpriteFrame;

// One page of an animation: its frame and how many delay units it stays.
class AnimationFrame : public Ref {
public:
    static AnimationFrame* create(SpriteFrame* frame, float delayUnits);
    ~AnimationFrame() override;
    SpriteFrame* getSpriteFrame() const { return _frame; }
    float getDelayUnits() const { return _delayUnits; }
    void setDelayUnits(float units) { _delayUnits = units; }

private:
    AnimationFrame() = default;
    SpriteFrame* _frame = nullptr;  // retained
    float _delayUnits = 1.0f;
};

class Animation : public Ref {
public:
    static Animation* create();
    // One delay unit per frame, `delayPerUnit` seconds each.
    static Animation* createWithSpriteFrames(const Vector<SpriteFrame*>& frames, float delayPerUnit,
                                             unsigned int loops = 1);

    void addSpriteFrame(SpriteFrame* frame);
    // From the frame cache; a missing name logs and adds nothing.
    void addSpriteFrameWithName(const std::string& name);
    // A whole picture file as a frame; a missing file logs and adds nothing.
    void addSpriteFrameWithFile(const std::string& filename);

    const Vector<AnimationFrame*>& getFrames() const { return _frames; }
    void setDelayPerUnit(float seconds) { _delayPerUnit = seconds; }
    float getDelayPerUnit() const { return _delayPerUnit; }
    float getTotalDelayUnits() const { return _totalDelayUnits; }
    // One loop, in seconds.
    float getDuration() const { return _totalDelayUnits * _delayPerUnit; }
    void setLoops(unsigned int loops) { _loops = loops; }
    unsigned int getLoops() const { return _loops; }
    // Off by default: the sprite keeps the last frame shown.
    void setRestoreOriginalFrame(bool restore) { _restoreOriginalFrame = restore; }
    bool getRestoreOriginalFrame() const { return _restoreOriginalFrame; }

    Animation* clone() const;

private:
    Animation() = default;
    Vector<AnimationFrame*> _frames;
    float _delayPerUnit = 0.0f;
    float _totalDelayUnits = 0.0f;
    unsigned int _loops = 1;
    bool _restoreOriginalFrame = false;
};

}  // namespace engine
