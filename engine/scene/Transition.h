#pragma once
// Scene changes with a fade through a colour (black by default). The Director runs them: the
// outgoing scene gets onExitTransitionDidStart and the incoming one onEnter at the start; at the
// end the outgoing scene gets onExit (and clean-up when it is replaced) and the incoming one
// onEnterTransitionDidFinish, after touches are enabled again. A 0 s fade ends on the next frame.

#include "engine/scene/Scene.h"

namespace engine {

class TransitionScene : public Scene {
public:
    ~TransitionScene() override;
    Scene* getInScene() const { return _inScene; }
    Scene* getOutScene() const { return _outScene; }
    float getDuration() const { return _duration; }
    float getProgress() const;

    // Director side.
    void start(Scene* outScene);
    // Advances; true once the fade is over.
    bool tick(float dt);
    void visit(Renderer* renderer, const AffineTransform& parentTransform, uint32_t parentFlags) override;

protected:
    bool initWithDuration(float duration, Scene* scene);
    Scene* _inScene = nullptr;   // retained
    Scene* _outScene = nullptr;  // retained
    float _duration = 0.0f;
    double _elapsed = 0.0;
    Color3B _color = Color3B::BLACK;
};

class TransitionFade : public TransitionScene {
public:
    static TransitionFade* create(float duration, Scene* scene, const Color3B& color = Color3B::BLACK);
};

}  // namespace engine
