#pragma once
// The node tree: position, anchor, rotation, scale, opacity, colour, children, lifecycle hooks, and
// the per-node faces of the scheduler, the actions and the event listeners.
//
// Lifecycle: onEnter, onEnterTransitionDidFinish, onExitTransitionDidStart and onExit reach a node
// before its children (a derived class calls the base first). A child added to a running parent is
// entered at once. A node that is not running is paused: its updates, schedules, actions and
// scene-graph listeners wait until it is entered. onEnter resumes and onExit pauses the whole subtree.
// Removing a node with clean-up stops its actions and schedules and drops its listeners.

#include <cstdint>
#include <functional>
#include <string>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/base/Vector.h"

namespace engine {

class Action;
class ActionManager;
class EventDispatcher;
class Renderer;
class Scene;
class Scheduler;
class Touch;

// A callback run by the scheduler with the time since its last run.
using ScheduleCallback = std::function<void(float dt)>;

class Node : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    static Node* create();
    ~Node() override;

    virtual bool init();

    // ---- geometry ------------------------------------------------------------------------------
    virtual void setPosition(const Vec2& position);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return _position; }
    void setPositionX(float x) { setPosition(Vec2(x, _position.y)); }
    void setPositionY(float y) { setPosition(Vec2(_position.x, y)); }
    float getPositionX() const { return _position.x; }
    float getPositionY() const { return _position.y; }

    // Anchor in fractions of the content size; (0.5,0.5) is the centre.
    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return _anchorPoint; }
    Vec2 getAnchorPointInPoints() const {
        return {_anchorPoint.x * _contentSize.width, _anchorPoint.y * _contentSize.height};
    }
    // Layers and scenes: the position is the lower-left corner whatever the anchor.
    void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return _ignoreAnchorPointForPosition; }

    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return _contentSize; }

    // Degrees clockwise, kept exactly as set (never normalised).
    virtual void setRotation(float degrees);
    float getRotation() const { return _rotation; }

    void setScale(float scale);
    void setScale(float sx, float sy);
    virtual void setScaleX(float sx);
    virtual void setScaleY(float sy);
    // The uniform scale (scaleX; meaningful when both are equal).
    float getScale() const { return _scaleX; }
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }

    virtual void setVisible(bool visible) { _visible = visible; }
    bool isVisible() const { return _visible; }

    // The box of the content rectangle in the parent's coordinates, after anchor, scale and rotation.
    virtual Rect getBoundingBox() const;

    // ---- opacity and colour --------------------------------------------------------------------
    virtual void setOpacity(uint8_t opacity);
    uint8_t getOpacity() const { return _realOpacity; }
    uint8_t getDisplayedOpacity() const { return _displayedOpacity; }
    virtual void setColor(const Color3B& color);
    const Color3B& getColor() const { return _realColor; }
    const Color3B& getDisplayedColor() const { return _displayedColor; }
    // With cascading on, a node's displayed opacity (colour) multiplies into its children's.
    void setCascadeOpacityEnabled(bool enabled);
    bool isCascadeOpacityEnabled() const { return _cascadeOpacityEnabled; }
    void setCascadeColorEnabled(bool enabled);
    bool isCascadeColorEnabled() const { return _cascadeColorEnabled; }
    virtual void updateDisplayedOpacity(uint8_t parentOpacity);
    virtual void updateDisplayedColor(const Color3B& parentColor);

    // ---- tree ----------------------------------------------------------------------------------
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    virtual void removeChild(Node* child, bool cleanup = true);
    virtual void removeAllChildren();
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    virtual void removeFromParent();
    virtual void removeFromParentAndCleanup(bool cleanup);
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    const Vector<Node*>& getChildren() const { return _children; }
    size_t getChildrenCount() const { return _children.size(); }
    Node* getParent() const { return _parent; }
    // The scene this node is in, or null.
    Scene* getScene() const;

    virtual void setLocalZOrder(int z);
    int getLocalZOrder() const { return _localZOrder; }
    // Draws after every other node with a lower value (0 for all nodes unless changed).
    void setGlobalZOrder(float z) { _globalZOrder = z; }
    float getGlobalZOrder() const { return _globalZOrder; }
    // Sorts the children by z-order, equal z in order of arrival.
    void sortAllChildren();

    void setTag(int tag) { _tag = tag; }
    int getTag() const { return _tag; }
    void setName(const std::string& name) { _name = name; }
    const std::string& getName() const { return _name; }

    // User data is a raw pointer and is not retained; the user object is retained until replaced.
    void setUserData(void* data) { _userData = data; }
    void* getUserData() const { return _userData; }
    void setUserObject(Ref* object);
    Ref* getUserObject() const { return _userObject; }

    // ---- lifecycle -----------------------------------------------------------------------------
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    // Stops the actions and schedules of this node and every descendant.
    virtual void cleanup();
    bool isRunning() const { return _running; }

    // ---- scheduler -----------------------------------------------------------------------------
    // Calls update(dt) every frame; scheduling twice keeps one call, and a new priority moves it
    // (Scheduler.h has the order of a frame). Safe from inside update().
    void scheduleUpdate();
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    virtual void update(float dt);
    bool isUpdateScheduled() const;
    // Runs `callback` every `interval` seconds (0: every frame), `repeat` more times after the first
    // (REPEAT_FOREVER: until unscheduled), the first time after `delay`. Scheduling a key that is
    // already pending replaces it.
    static constexpr unsigned int REPEAT_FOREVER = 0xfffffffe;
    void schedule(const ScheduleCallback& callback, const std::string& key);
    void schedule(const ScheduleCallback& callback, float interval, const std::string& key);
    void schedule(const ScheduleCallback& callback, float interval, unsigned int repeat, float delay,
                  const std::string& key);
    // Runs once after `delay` seconds; a delay of 0 means the next frame.
    void scheduleOnce(const ScheduleCallback& callback, float delay, const std::string& key);
    // Cancels a pending key; a no-op when it is not scheduled.
    void unschedule(const std::string& key);
    void unscheduleAllCallbacks();
    bool isScheduled(const std::string& key) const;

    // Stops (resumes) this node's actions, schedules, update and scene-graph listeners; not its children's.
    virtual void pause();
    virtual void resume();

    // ---- actions -------------------------------------------------------------------------------
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    // The running action with this tag, or null once it has finished or been stopped.
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

    // ---- coordinates ---------------------------------------------------------------------------
    // Node space has its origin at the lower-left corner of the content box.
    AffineTransform getNodeToParentTransform() const;
    AffineTransform getParentToNodeTransform() const { return getNodeToParentTransform().inverse(); }
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    // Relative to the anchor point instead of the lower-left corner.
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
    Vec2 convertTouchToNodeSpace(const Touch* touch) const;
    Vec2 convertTouchToNodeSpaceAR(const Touch* touch) const;

    // ---- drawing -------------------------------------------------------------------------------
    // Visits the subtree in drawing order: children with negative z, this node's own content, the rest.
    virtual void visit(Renderer* renderer, const AffineTransform& parentTransform, uint32_t parentFlags);
    // Queues this node's own content. `transform` is node-to-world.
    virtual void draw(Renderer* renderer, const AffineTransform& transform, uint32_t flags);
    // Visits with the node's parent chain as the base transform (render textures draw free nodes so).
    void visit(Renderer* renderer);

    // For logs and reports: the class name of the node.
    virtual std::string getDescription() const;

    // Engine services this node uses (the Director's).
    Scheduler* getScheduler() const;
    ActionManager* getActionManager() const;
    EventDispatcher* getEventDispatcher() const;

protected:
    Node();
    void insertChild(Node* child, int z);
    void detachChild(Node* child, long index, bool cleanup);
    void markTransformDirty() {
        _transformDirty = true;
        _boundingBoxDirty = true;
    }

    Vec2 _position;
    Vec2 _anchorPoint;
    Size _contentSize;
    float _rotation = 0.0f;
    float _scaleX = 1.0f;
    float _scaleY = 1.0f;
    bool _visible = true;
    bool _ignoreAnchorPointForPosition = false;

    uint8_t _realOpacity = 255;
    uint8_t _displayedOpacity = 255;
    Color3B _realColor = Color3B::WHITE;
    Color3B _displayedColor = Color3B::WHITE;
    bool _cascadeOpacityEnabled = false;
    bool _cascadeColorEnabled = false;

    Vector<Node*> _children;
    Node* _parent = nullptr;
    int _localZOrder = 0;
    float _globalZOrder = 0.0f;
    unsigned long _orderOfArrival = 0;
    bool _reorderChildDirty = false;
    int _tag = INVALID_TAG;
    std::string _name;
    void* _userData = nullptr;
    Ref* _userObject = nullptr;

    bool _running = false;
    bool _isTransitionFinished = false;

private:
    mutable AffineTransform _transform;
    mutable bool _transformDirty = true;
    // getBoundingBox is asked for many times a frame (every pair of characters compares boxes):
    // worked out once after each change of the transform or the content size.
    mutable Rect _boundingBox;
    mutable bool _boundingBoxDirty = true;
};

}  // namespace engine
