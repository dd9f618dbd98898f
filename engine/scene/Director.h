#pragma once
// The Director: the design resolution and how it fits the frame, the content scale, the stack of
// scenes and how they change, and the main loop.
//
// One frame of mainLoop(dt):
//   1. work posted to the engine thread runs;
//   2. unless paused, the scheduler ticks (actions, then updates by priority, then timed callbacks;
//      see Scheduler.h);
//   3. the scene changes asked for so far take effect (the switch point);
//   4. a running fade advances, unless it began at this frame's switch point;
//   5. the scene is drawn; the autorelease pool drains.
// The first dt after resume() or startAnimation() is 0.
//
// Scene changes at the switch point:
//   - Every change asked for since the last switch point is folded into the stack it leads to, and
//     only that stack is applied: the last request of a frame wins. A scene a later request replaces
//     before it was shown never enters (no hooks, no music, no requests); a push followed by a pop
//     changes nothing; of several pushes only the last is shown, and the ones it covers enter when
//     they are uncovered. A line is logged when a request is dropped this way.
//   - A change asked for from inside a hook of that switch waits for the next frame.
//   - A change asked for while a fade runs first ends that fade, hooks and all.
//   - A change applied while the Director is paused resumes it first, with a log line: a fade runs
//     on the scheduler's clock with touches off, so it would otherwise wait for a resume that no tap
//     could bring; and the new scene does not start frozen.
//   - Hooks: the outgoing scene gets onExitTransitionDidStart and onExit (and clean-up when it
//     leaves the stack), the incoming one onEnter and onEnterTransitionDidFinish, on every change;
//     a plain change runs them all at the switch point, a fade runs exit-started and enter at its
//     start and the rest at its end, after touches are enabled again.
//   - While a fade runs the event dispatcher is off: touches are not delivered, and a custom event
//     dispatched then is dropped with a log line.

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/render/RenderBackend.h"

namespace engine {

class ActionManager;
class Node;
class EventDispatcher;
class Renderer;
class Scene;
class Scheduler;
class TransitionScene;

enum class ResolutionPolicy { SHOW_ALL };

class Director {
public:
    static Director* getInstance();

    // ---- view ----------------------------------------------------------------------------------
    // The frame (window) size in pixels.
    void setFrameSize(const Size& pixels);
    const Size& getFrameSize() const { return _frameSize; }
    void setDesignResolutionSize(float width, float height,
                                 ResolutionPolicy policy = ResolutionPolicy::SHOW_ALL);
    const Size& getDesignResolutionSize() const { return _designSize; }
    // With show-all the visible area is the whole design area, from (0,0).
    Size getWinSize() const { return _designSize; }
    Size getVisibleSize() const { return _designSize; }
    Vec2 getVisibleOrigin() const { return Vec2::ZERO; }
    // Where the design area lies in the frame, in pixels (y down from the top), and its scale.
    Rect getViewportInPixels() const;
    float getViewScale() const;
    // A window pixel (y down) as a design point (y up); points in the borders fall outside the area.
    Vec2 convertFramePixelToDesign(const Vec2& pixel) const;
    void setViewName(const std::string& name) { _viewName = name; }
    const std::string& getViewName() const { return _viewName; }

    void setContentScaleFactor(float factor);
    float getContentScaleFactor() const { return _contentScaleFactor; }
    void setAnimationInterval(double seconds) { _animationInterval = seconds; }
    double getAnimationInterval() const { return _animationInterval; }
    void setDisplayStats(bool show) { _displayStats = show; }
    bool isDisplayStats() const { return _displayStats; }

    // ---- scenes --------------------------------------------------------------------------------
    void runWithScene(Scene* scene);
    // Deferred to this frame's switch point. `scene` may be a transition wrapping the new scene.
    void replaceScene(Scene* scene);
    // The covered scene is exited (paused) and stays alive on the stack.
    void pushScene(Scene* scene);
    void popScene();
    // Pops every scene above the bottom one; the popped ones are cleaned up.
    void popToRootScene();
    // Replaces the running scene and cleans up every covered scene, so nothing stays alive below.
    void replaceSceneClearingStack(Scene* scene);
    // The scene on top (a transition while one runs).
    Scene* getRunningScene() const;
    size_t getSceneCount() const { return _stack.size(); }
    bool isInTransition() const { return _transition != nullptr; }
    // The scenes that are live for input ranking: the running one, or both ends of a transition.
    std::vector<Node*> getActiveScenes() const;

    // ---- loop ----------------------------------------------------------------------------------
    void mainLoop(float dt);
    // One frame of the animation interval.
    void mainLoop();
    // While paused nothing ticks; drawing, touches and custom events go on.
    void pause();
    void resume();
    bool isPaused() const { return _paused; }
    // While stopped nothing is drawn or updated.
    void stopAnimation();
    void startAnimation();
    bool isAnimationStopped() const { return _animationStopped; }
    unsigned long getTotalFrames() const { return _totalFrames; }
    double getGameTime() const { return _gameTime; }
    // Called once at the end of every frame (after drawing), for the front end.
    void setAfterFrameHook(std::function<void()> hook) { _afterFrame = std::move(hook); }

    // Ends every scene and forgets all state: the next run starts clean (tests, exit).
    void reset();

    // ---- services ------------------------------------------------------------------------------
    Scheduler* getScheduler() const { return _scheduler; }
    ActionManager* getActionManager() const { return _actionManager; }
    EventDispatcher* getEventDispatcher() const { return _eventDispatcher; }
    Renderer* getRenderer() const { return _renderer; }
    FrameInfo getFrameInfo() const;

private:
    Director();
    ~Director() = delete;

    enum class OpKind { REPLACE, PUSH, POP, POP_TO_ROOT, REPLACE_CLEARING_STACK };
    struct Op {
        OpKind kind;
        Scene* scene;  // retained
    };
    void queueOp(OpKind kind, Scene* scene);
    void processOps();
    // The stack the queued changes lead to, applied to the stack as it is.
    std::vector<Scene*> planStack(const std::vector<Op>& ops) const;
    void applyOps(const std::vector<Op>& ops);
    void beginTransition(TransitionScene* transition, Scene* outScene, bool replacing);
    void finishTransition();
    void enterScene(Scene* scene);
    void exitScene(Scene* scene, bool cleanup);
    void drawScene();

    Size _frameSize{1024, 768};
    Size _designSize{1024, 768};
    std::string _viewName;
    float _contentScaleFactor = 1.0f;
    double _animationInterval = 1.0 / 60.0;
    bool _displayStats = false;

    std::vector<Scene*> _stack;  // retained; the back is on top
    std::vector<Op> _ops;
    TransitionScene* _transition = nullptr;  // retained; also on top of the stack while it runs
    bool _transitionReplaces = false;
    bool _transitionStartedThisFrame = false;

    bool _paused = false;
    bool _animationStopped = false;
    bool _nextDeltaTimeZero = false;
    unsigned long _totalFrames = 0;
    double _gameTime = 0.0;
    std::function<void()> _afterFrame;

    Scheduler* _scheduler;
    ActionManager* _actionManager;
    EventDispatcher* _eventDispatcher;
    Renderer* _renderer;
};

}  // namespace engine
