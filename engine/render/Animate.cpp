#include "engine/render/Animate.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/render/Animation.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"

namespace engine {

Animate* Animate::create(Animation* animation) {
    auto* action = new Animate();
    if (!action->initWithAnimation(animation)) {
        delete action;
        return nullptr;
    }
    action->autorelease();
    return action;
}

Animate::~Animate() {
    ENGINE_SAFE_RELEASE(_original);
    ENGINE_SAFE_RELEASE(_animation);
}

bool Animate::initWithAnimation(Animation* animation) {
    if (!animation) {
        log("Animate: no animation");
        return false;
    }
    animation->retain();
    ENGINE_SAFE_RELEASE(_animation);
    _animation = animation;
    unsigned int loops = animation->getLoops() == 0 ? 1 : animation->getLoops();
    ActionInterval::initWithDuration(animation->getDuration() * static_cast<float>(loops));
    _splitTimes.clear();
    float total = animation->getTotalDelayUnits();
    float accumulated = 0.0f;
    for (AnimationFrame* page : animation->getFrames()) {
        _splitTimes.push_back(total > 0 ? accumulated / total : 0.0f);
        accumulated += page->getDelayUnits();
    }
    return true;
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _currentFrame = -1;
    _executedLoops = 0;
    ENGINE_SAFE_RELEASE_NULL(_original);
    auto* sprite = dynamic_cast<Sprite*>(target);
    if (!sprite) {
        log("Animate: the target is not a sprite; nothing will be shown");
        return;
    }
    if (_animation->getRestoreOriginalFrame()) {
        _original = sprite->getSpriteFrame();
        ENGINE_SAFE_RETAIN(_original);
    }
}

void Animate::stop() {
    if (_original) {
        if (auto* sprite = dynamic_cast<Sprite*>(_target)) sprite->setSpriteFrame(_original);
        ENGINE_SAFE_RELEASE_NULL(_original);
    }
    ActionInterval::stop();
}

void Animate::update(float time) {
    auto* sprite = dynamic_cast<Sprite*>(_target);
    const auto& frames = _animation->getFrames();
    if (!sprite || frames.empty()) return;
    unsigned int loops = _animation->getLoops() == 0 ? 1 : _animation->getLoops();
    // Position inside the current loop; the very end shows the last frame, not the first again.
    float t = time * static_cast<float>(loops);
    unsigned int loop = static_cast<unsigned int>(std::floor(t));
    float within = t - static_cast<float>(loop);
    if (time >= 1.0f) {
        loop = loops - 1;
        within = 1.0f;
    }
    if (loop > _executedLoops) {
        _executedLoops = loop;
        _currentFrame = -1;
    }
    int index = 0;
    for (size_t i = 0; i < _splitTimes.size(); ++i) {
        if (_splitTimes[i] <= within) index = static_cast<int>(i);
    }
    if (index != _currentFrame) {
        _currentFrame = index;
        sprite->setSpriteFrame(frames.at(static_cast<size_t>(index))->getSpriteFrame());
    }
}

Animate* Animate::clone() const {
    return create(_animation->clone());
}

}  // namespace engine
