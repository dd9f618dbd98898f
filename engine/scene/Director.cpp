#include "engine/scene/Director.h"

#include <algorithm>

#include "engine/action/ActionManager.h"
#include "engine/base/EngineThread.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/event/EventDispatcher.h"
#include "engine/render/BMFont.h"
#include "engine/render/DrawPrimitives.h"
#include "engine/render/NullRenderBackend.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/SystemFont.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"
#include "engine/scene/Transition.h"

namespace engine {

Director* Director::getInstance() {
    // Never destroyed: nodes still alive at exit talk to it from their destructors.
    static Director* director = new Director();
    return director;
}

Director::Director()
    : _scheduler(new Scheduler()),
      _actionManager(new ActionManager()),
      _eventDispatcher(new EventDispatcher()),
      _renderer(new Renderer(new NullRenderBackend())) {
    // Actions are ticked from the scheduler, so skipping its update while paused freezes them as
    // well.
    _scheduler->setActionTick([this](float dt) { _actionManager->update(dt); });
    _eventDispatcher->setSceneGraphRootProvider([this] { return getActiveScenes(); });
    Renderer::setCurrent(_renderer);
}

// ---- view ----------------------------------------------------------------------------------------

void Director::setFrameSize(const Size& pixels) {
    // A zero or negative size is ignored and the last one kept, because convertFramePixelToDesign
    // divides by the scale that comes from it.
    if (pixels.width > 0 && pixels.height > 0) _frameSize = pixels;
}

// The policy is not read, as SHOW_ALL is the only one. Both sides must be positive because
// getViewScale divides by them.
void Director::setDesignResolutionSize(float width, float height, ResolutionPolicy) {
    if (width <= 0 || height <= 0) {
        log("Director::setDesignResolutionSize: invalid size %f x %f", width, height);
        return;
    }
    _designSize = Size(width, height);
}

// The smaller ratio is the one at which the whole design area fits. A 1920 x 1080 frame with a
// 1024 x 768 design gives 1.875 and 1.40625, so the scale is 1.40625.
float Director::getViewScale() const {
    return std::min(_frameSize.width / _designSize.width, _frameSize.height / _designSize.height);
}

// The space left over is split evenly between the two sides. In the 1920 x 1080 example the area
// is 1440 x 1080 pixels, at x = 240 and y = 0.
Rect Director::getViewportInPixels() const {
    float scale = getViewScale();
    float w = _designSize.width * scale, h = _designSize.height * scale;
    return Rect((_frameSize.width - w) * 0.5f, (_frameSize.height - h) * 0.5f, w, h);
}

// Takes off the border, undoes the scale, then flips y. With the same sizes, pixel (240, 1080)
// becomes (0, 768 - 768), the bottom left corner. Nothing is clamped.
Vec2 Director::convertFramePixelToDesign(const Vec2& pixel) const {
    Rect vp = getViewportInPixels();
    float scale = getViewScale();
    return Vec2((pixel.x - vp.origin.x) / scale, _designSize.height - (pixel.y - vp.origin.y) / scale);
}

void Director::setContentScaleFactor(float factor) {
    if (factor > 0) _contentScaleFactor = factor;
}

FrameInfo Director::getFrameInfo() const {
    FrameInfo info;
    info.designSize = _designSize;
    info.framePixels = _frameSize;
    info.viewportPixels = getViewportInPixels();
    return info;
}

// ---- scenes --------------------------------------------------------------------------------------

Scene* Director::getRunningScene() const {
    return _stack.empty() ? nullptr : _stack.back();
}

std::vector<Node*> Director::getActiveScenes() const {
    if (_transition) return {_transition->getOutScene(), _transition->getInScene()};
    if (_stack.empty()) return {};
    return {_stack.back()};
}

void Director::enterScene(Scene* scene) {
    scene->onEnter();
    scene->onEnterTransitionDidFinish();
}

void Director::exitScene(Scene* scene, bool cleanup) {
    scene->onExitTransitionDidStart();
    scene->onExit();
    if (cleanup) scene->cleanup();
}

// The hooks of a first scene run inside this call, not at the switch point. When a scene is
// already there replaceScene takes over, and since the stack is not empty it queues the change
// instead of calling back here.
void Director::runWithScene(Scene* scene) {
    if (!scene) {
        log("Director::runWithScene: scene is null");
        return;
    }
    if (!_stack.empty()) {
        log("Director::runWithScene: a scene is already running; replacing it");
        replaceScene(scene);
        return;
    }
    scene->retain();
    _stack.push_back(scene);
    if (auto* t = dynamic_cast<TransitionScene*>(scene)) {
        // There is no outgoing scene, so the replacing flag has nothing to act on when the fade
        // ends.
        beginTransition(t, nullptr, true);
    } else {
        enterScene(scene);
    }
}

// The reference is held until processOps or reset gives it up. Without it, an autoreleased scene
// asked for from a hook would be freed by the pool drain before the next switch point.
void Director::queueOp(OpKind kind, Scene* scene) {
    if (scene) scene->retain();
    _ops.push_back({kind, scene});
}

void Director::replaceScene(Scene* scene) {
    if (!scene) return;
    // With other changes already waiting the scene is queued even on an empty stack, so that
    // requests keep their order.
    if (_stack.empty() && _ops.empty()) {
        runWithScene(scene);
        return;
    }
    queueOp(OpKind::REPLACE, scene);
}

void Director::pushScene(Scene* scene) {
    if (scene) queueOp(OpKind::PUSH, scene);
}

// Queued without a look at the stack: earlier requests of the same frame may still change its
// depth, so planStack does the check.
void Director::popScene() {
    queueOp(OpKind::POP, nullptr);
}
void Director::popToRootScene() {
    queueOp(OpKind::POP_TO_ROOT, nullptr);
}

void Director::replaceSceneClearingStack(Scene* scene) {
    if (scene) queueOp(OpKind::REPLACE_CLEARING_STACK, scene);
}

void Director::processOps() {
    // Only what was asked before this switch; a hook asking for another change waits a frame.
    if (_ops.empty()) return;
    std::vector<Op> ops;
    ops.swap(_ops);
    // A change asked for while a fade runs first ends that fade, hooks and all.
    if (_transition) finishTransition();
    // The plan starts from the stack as it is, so a running fade must already have been swapped
    // for its scene.
    applyOps(ops);
    // Released only now, when the stack has its own references to the scenes it took; a dropped
    // scene may be freed here.
    for (const Op& op : ops)
        if (op.scene) op.scene->release();
}

// Works on a copy, so no hook runs and no reference changes. From [A, B], replacing with C and
// pushing D gives [A, C, D]; pushing C and popping gives [A, B] again.
std::vector<Scene*> Director::planStack(const std::vector<Op>& ops) const {
    std::vector<Scene*> plan = _stack;
    for (const Op& op : ops) {
        switch (op.kind) {
            case OpKind::PUSH:
                plan.push_back(op.scene);
                break;
            case OpKind::POP:
                // The last scene cannot be popped, so applyOps can count on one to uncover when it
                // only removes scenes.
                if (plan.size() < 2) {
                    log("Director::popScene: no scene below the running one");
                } else {
                    plan.pop_back();
                }
                break;
            case OpKind::POP_TO_ROOT:
                if (plan.size() > 1) plan.resize(1);
                break;
            case OpKind::REPLACE_CLEARING_STACK:
                plan.assign(1, op.scene);
                break;
            case OpKind::REPLACE:
                if (plan.empty()) {
                    plan.push_back(op.scene);
                } else {
                    plan.back() = op.scene;
                }
                break;
        }
    }
    // Only the top of the plan is shown now; a fade covered in the same frame is just its scene.
    for (size_t i = 0; i + 1 < plan.size(); ++i) {
        // _transition holds a single fade, so one left lower in the stack would not be ticked to
        // its end.
        if (auto* t = dynamic_cast<TransitionScene*>(plan[i])) plan[i] = t->getInScene();
    }
    return plan;
}

void Director::applyOps(const std::vector<Op>& ops) {
    std::vector<Scene*> plan = planStack(ops);
    size_t keep = 0;
    // The part both stacks share from the bottom is not cleaned up or replaced. Stack [A, B] and
    // plan [A, C, D] give keep = 1, removed = [B] and added = [C, D].
    while (keep < plan.size() && keep < _stack.size() && plan[keep] == _stack[keep])
        ++keep;
    std::vector<Scene*> removed(_stack.begin() + static_cast<std::ptrdiff_t>(keep), _stack.end());
    std::vector<Scene*> added(plan.begin() + static_cast<std::ptrdiff_t>(keep), plan.end());

    size_t dropped = 0;
    for (const Op& op : ops) {
        if (!op.scene) continue;
        auto* t = dynamic_cast<TransitionScene*>(op.scene);
        // A fade that planStack turned into its scene still counts as planned, through that scene.
        bool planned = std::find(added.begin(), added.end(), op.scene) != added.end() ||
                       (t && std::find(added.begin(), added.end(), t->getInScene()) != added.end());
        if (!planned) ++dropped;
    }
    if (dropped > 0)
        log("Director: %zu scene change(s) of this frame replaced by a later one before being shown",
            dropped);
    if (removed.empty() && added.empty()) return;
    if (_paused) {
        // A fade would wait for the paused clock with touches off, and no tap could resume it; nor
        // should the new scene start frozen.
        log("Director: a scene change resumes the paused Director");
        // This frame has already taken its step, so the zero step set by resume falls on the next
        // frame.
        resume();
    }

    Scene* old = getRunningScene();
    // These are the stack's own references, taken before any outgoing scene is let go.
    for (Scene* scene : added)
        scene->retain();
    if (added.empty()) {
        // Pops: the top one leaves with every hook, the covered ones were exited when they were
        // covered and only need their clean-up; the one uncovered enters again.
        _stack.resize(keep);
        // The stack is already shortened, so an exit hook that asks for the running scene gets the
        // one being uncovered.
        exitScene(old, true);
        old->autorelease();
        // Starts below the top one, which was handled above: with three scenes removed, i is 1 and
        // then 0.
        for (size_t i = removed.size() - 1; i-- > 0;) {
            removed[i]->cleanup();
            removed[i]->autorelease();
        }
        enterScene(_stack.back());
        return;
    }
    Scene* top = added.back();
    auto* transition = dynamic_cast<TransitionScene*>(top);
    if (removed.empty()) {
        // Pushes: only the last one is shown; one it covers enters when it is uncovered.
        _stack.insert(_stack.end(), added.begin(), added.end());
        if (transition) {
            // Not a replace: when the fade ends the old scene is exited without clean-up and stays
            // below.
            beginTransition(transition, old, false);
        } else {
            // There is no old scene when the push lands on an empty stack.
            if (old) {
                old->onExitTransitionDidStart();
                old->onExit();
            }
            enterScene(top);
        }
        return;
    }
    // A replace: scenes covered below the running one are cleaned up first, from the bottom.
    for (size_t i = 0; i + 1 < removed.size(); ++i) {
        removed[i]->cleanup();
        removed[i]->autorelease();
    }
    _stack.resize(keep);
    if (transition) {
        _stack.insert(_stack.end(), added.begin(), added.end());
        beginTransition(transition, old, true);
        old->release();  // the fade holds it until its end
    } else {
        exitScene(old, true);
        old->autorelease();
        _stack.insert(_stack.end(), added.begin(), added.end());
        enterScene(top);
    }
}

void Director::beginTransition(TransitionScene* transition, Scene* outScene, bool replacing) {
    // A second reference beside the stack's, so that finishTransition can take the fade off the
    // stack and still use it.
    transition->retain();
    _transition = transition;
    _transitionReplaces = replacing;
    _transitionStartedThisFrame = true;
    transition->start(outScene);
    _eventDispatcher->setEnabled(false);
    if (outScene) outScene->onExitTransitionDidStart();
    transition->getInScene()->onEnter();
}

void Director::finishTransition() {
    TransitionScene* t = _transition;
    Scene* in = t->getInScene();
    Scene* out = t->getOutScene();
    if (out) {
        out->onExit();
        if (_transitionReplaces) out->cleanup();
    }
    // The transition stands on top of the stack; the new scene takes its place.
    auto it = std::find(_stack.begin(), _stack.end(), static_cast<Scene*>(t));
    // Retained for the stack before the fade is let go, as the fade may hold the only other
    // reference.
    in->retain();
    if (it != _stack.end()) {
        *it = in;
        t->release();
    } else {
        _stack.push_back(in);
    }
    // Cleared before the last hook, so that the scene no longer sees a transition when it is told
    // that the fade is over.
    _transition = nullptr;
    _eventDispatcher->setEnabled(true);
    in->onEnterTransitionDidFinish();
    // Gives up the reference taken in beginTransition; the release further up was the stack's.
    t->release();
}

// ---- loop ----------------------------------------------------------------------------------------

void Director::mainLoop() {
    mainLoop(static_cast<float>(_animationInterval));
}

void Director::mainLoop(float dt) {
    // Posted work, counters and the after-frame hook wait too, and a pending zero step is kept for
    // the first frame that runs.
    if (_animationStopped) return;
    float step = _nextDeltaTimeZero ? 0.0f : dt;
    _nextDeltaTimeZero = false;

    drainEngineThreadQueue();
    if (!_paused) _scheduler->update(step);
    processOps();
    if (_transition && !_paused) {
        // This frame's step covers time before the fade began, so its first tick comes one frame
        // later.
        if (_transitionStartedThisFrame) {
            _transitionStartedThisFrame = false;
        } else if (_transition->tick(step)) {
            finishTransition();
        }
    }
    drawScene();
    AutoreleasePool::getInstance()->drain();
    ++_totalFrames;
    // Adds the full dt, also in paused frames and in those whose step was set to 0.
    _gameTime += dt;
    if (_afterFrame) _afterFrame();
}

void Director::drawScene() {
    _renderer->beginFrame(getFrameInfo());
    // Headless with nothing recorded, whatever a visit queued would be thrown away unseen: the frame
    // is still begun, rendered (what was queued outside a visit goes) and ended, but the scene is not
    // visited. Nothing of play depends on a visit: transforms are worked out when asked for, and the
    // event dispatcher and menus sort the children they walk themselves.
    if (!_renderer->discardsDrawing()) {
        if (Scene* scene = getRunningScene()) scene->visit(_renderer, AffineTransform::IDENTITY, 0);
    }
    _renderer->render();
    _renderer->endFrame();
}

void Director::pause() {
    _paused = true;
}

void Director::resume() {
    // Without this check a resume with nothing to resume would cost the running game one step.
    if (!_paused) return;
    _paused = false;
    _nextDeltaTimeZero = true;
}

void Director::stopAnimation() {
    _animationStopped = true;
}

void Director::startAnimation() {
    if (!_animationStopped) return;
    _animationStopped = false;
    _nextDeltaTimeZero = true;
}

// Waiting changes are dropped unapplied. The frame and design sizes, content scale, view name and
// animation interval keep their values.
void Director::reset() {
    for (const Op& op : _ops)
        ENGINE_SAFE_RELEASE(op.scene);
    _ops.clear();
    // Ended first, so that the incoming scene stands on the stack and gets its exit hooks below.
    if (_transition) finishTransition();
    if (!_stack.empty()) {
        Scene* top = _stack.back();
        // Only the top scene is exited here; the covered ones were exited when they were covered,
        // or had not entered yet.
        top->onExitTransitionDidStart();
        top->onExit();
    }
    while (!_stack.empty()) {
        Scene* scene = _stack.back();
        _stack.pop_back();
        scene->cleanup();
        scene->release();
    }
    _actionManager->removeAllActions();
    _scheduler->unscheduleAll();
    _eventDispatcher->removeAllEventListeners();
    _eventDispatcher->setEnabled(true);
    // Fingers still down belong to the run that ended; left in place, their ids would be ignored as
    // "already down" by the next one.
    _eventDispatcher->cancelAllTouches();
    // Runs before the pool drains, so that whatever the posted work autoreleases goes as well.
    drainEngineThreadQueue();
    AutoreleasePool::getInstance()->drain();
    // Caches go last: the frame cache holds textures, and nothing drawn is left to use either.
    SpriteFrameCache::destroyInstance();
    TextureCache::destroyInstance();
    BMFontCache::getInstance()->purge();
    SystemFont::purge();
    DrawPrimitives::resetState();
    _paused = false;
    _animationStopped = false;
    _nextDeltaTimeZero = false;
    _totalFrames = 0;
    _gameTime = 0.0;
    _afterFrame = nullptr;
}

}  // namespace engine
