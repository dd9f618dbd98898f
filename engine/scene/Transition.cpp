/*
 * Fades from one scene to another through a colour. Creation retains the incoming scene, start()
 * retains the outgoing one and resets the clock, tick() adds frame time and reports the end, and
 * visit() draws one of the two scenes with a win-size quad over it.
 */
#include "engine/scene/Transition.h"

#include <algorithm>

#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"

namespace engine {

TransitionScene::~TransitionScene() {
    ENGINE_SAFE_RELEASE(_inScene);
    ENGINE_SAFE_RELEASE(_outScene);
}

bool TransitionScene::initWithDuration(float duration, Scene* scene) {
    if (!scene || !Scene::init()) return false;
    _duration = std::max(0.0f, duration);
    _inScene = scene;
    _inScene->retain();
    return true;
}

void TransitionScene::start(Scene* outScene) {
    // Retained before the old one is released, so passing the scene already held cannot destroy it
    // in between.
    ENGINE_SAFE_RETAIN(outScene);
    ENGINE_SAFE_RELEASE(_outScene);
    _outScene = outScene;
    _elapsed = 0.0;
}

float TransitionScene::getProgress() const {
    // Avoids dividing by zero: a 0 s fade reads 0 until some time has passed, then 1.
    if (_duration <= 0.0f) return _elapsed > 0.0 ? 1.0f : 0.0f;
    return std::clamp(static_cast<float>(_elapsed / _duration), 0.0f, 1.0f);
}

bool TransitionScene::tick(float dt) {
    _elapsed += dt;
    // The small tolerance absorbs rounding in the summed frame times.
    return _elapsed + 1e-6 >= _duration;
}

void TransitionScene::visit(Renderer* renderer, const AffineTransform& parentTransform,
                            uint32_t parentFlags) {
    // First half: the old scene darkens; second half: the new one comes out of the dark.
    float p = getProgress();
    Scene* shown = p < 0.5f ? _outScene : _inScene;
    if (shown) shown->visit(renderer, parentTransform, parentFlags);
    // Alpha peaks as the scenes swap: p = 0.25 gives 0.5, p = 0.5 gives 1, p = 0.75 gives 0.5.
    float alpha = p < 0.5f ? p * 2.0f : (1.0f - p) * 2.0f;
    if (alpha <= 0.0f) return;
    Size size = Director::getInstance()->getWinSize();
    Color4B c(_color, static_cast<uint8_t>(std::clamp(alpha, 0.0f, 1.0f) * 255.0f));
    V2F_C4B_T2F v[6] = {
        {{0, 0}, c, {}}, {{size.width, 0}, c, {}},           {{size.width, size.height}, c, {}},
        {{0, 0}, c, {}}, {{size.width, size.height}, c, {}}, {{0, size.height}, c, {}}};
    renderer->addTriangles(v, 6, nullptr, BlendFunc::ALPHA_NON_PREMULTIPLIED, 0.0f);
}

TransitionFade* TransitionFade::create(float duration, Scene* scene, const Color3B& color) {
    auto* t = new TransitionFade();
    if (t->initWithDuration(duration, scene)) {
        t->_color = color;
        t->autorelease();
        return t;
    }
    delete t;
    return nullptr;
}

}  // namespace engine
