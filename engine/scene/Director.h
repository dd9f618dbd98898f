#pragma once
// The Director: the design resolution and how it fits the frame, the content scale, the stack of
// scenes and how they change, and the main loop.
//
// The order of one frame of mainLoop(dt), and how the scene changes asked for during it take effect
// at its switch point, are written down once, in engine/README.md ("One frame", "Scene changes at
// the switch point"), each rule with the test that pins it.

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
