#include "engine/scene/Node.h"

#include <cxxabi.h>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "engine/action/Action.h"
#include "engine/action/ActionManager.h"
#include "engine/base/Log.h"
#include "engine/event/Event.h"
#include "engine/event/EventDispatcher.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"

namespace engine {

namespace {
// One counter serves all nodes, so a later arrival has a higher number whatever its parent. The
// first value is 1, which leaves the default 0 to nodes not yet inserted or moved.
unsigned long nextOrderOfArrival() {
    static unsigned long order = 0;
    return ++order;
}
}  // namespace

Node::Node() = default;

// The caller gets an autoreleased node and must retain it or add it to a parent to keep it. When
// init() fails the node is deleted directly, as it has not been handed to the pool yet.
Node* Node::create() {
    auto* node = new Node();
    if (node->init()) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

Node::~Node() {
    // The update callback captures a raw this, so the scheduler must drop it before the memory
    // goes.
    Director* director = Director::getInstance();
    director->getScheduler()->unscheduleAllForTarget(this);
    director->getEventDispatcher()->removeEventListenersForTarget(this);
    ENGINE_SAFE_RELEASE(_userObject);
    // A child retained elsewhere can outlive this node, and its raw parent pointer would then
    // dangle.
    for (Node* child : _children)
        child->_parent = nullptr;
}

bool Node::init() {
    return true;
}

// ---- geometry ------------------------------------------------------------------------------------

void Node::setPosition(const Vec2& position) {
    _position = position;
    // The matrix is rebuilt at the next read, so several setters in a row cost one rebuild.
    markTransformDirty();
}

void Node::setAnchorPoint(const Vec2& anchor) {
    _anchorPoint = anchor;
    markTransformDirty();
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    _ignoreAnchorPointForPosition = ignore;
    markTransformDirty();
}

void Node::setContentSize(const Size& size) {
    _contentSize = size;
    markTransformDirty();
}

void Node::setRotation(float degrees) {
    _rotation = degrees;
    markTransformDirty();
}

void Node::setScale(float scale) {
    setScale(scale, scale);
}

void Node::setScale(float sx, float sy) {
    // Goes through the virtual per-axis setters, so a class overriding those also sees uniform
    // scaling.
    setScaleX(sx);
    setScaleY(sy);
}

void Node::setScaleX(float sx) {
    _scaleX = sx;
    markTransformDirty();
}

void Node::setScaleY(float sy) {
    _scaleY = sy;
    markTransformDirty();
}

Rect Node::getBoundingBox() const {
    if (_boundingBoxDirty) {
        _boundingBox =
            getNodeToParentTransform().applyToRect(Rect(0, 0, _contentSize.width, _contentSize.height));
        _boundingBoxDirty = false;
    }
    return _boundingBox;
}

// The cache covers this node's own step and not its ancestors', so moving a parent does not make
// the children's caches stale. The cached fields are mutable, which lets this const getter refill
// them.
AffineTransform Node::getNodeToParentTransform() const {
    if (!_transformDirty) return _transform;
    Vec2 anchor = getAnchorPointInPoints();
    float x = _position.x, y = _position.y;
    // Shifting by the anchor cancels the anchor offset subtracted below, so the lower-left corner
    // of an unscaled, unrotated node sits on its position. Scale and rotation still act about the
    // anchor.
    if (_ignoreAnchorPointForPosition) {
        x += anchor.x;
        y += anchor.y;
    }
    // Rotation is clockwise on screen: turn by -rotation counter-clockwise.
    float radians = -degreesToRadians(_rotation);
    float cs = 1.0f, sn = 0.0f;
    if (_rotation != 0.0f) {
        cs = std::cos(radians);
        sn = std::sin(radians);
    }
    AffineTransform t;
    // Scale is applied first, then rotation. At 90 degrees and scale 1, cs is 0 and sn is -1, so
    // the point (1, 0) goes to (0, -1): right turns to down, which is clockwise with y pointing
    // up.
    t.a = cs * _scaleX;
    t.b = sn * _scaleX;
    t.c = -sn * _scaleY;
    t.d = cs * _scaleY;
    // The translation is chosen so that the anchor lands on (x, y). With x = 100, anchor.x = 20,
    // scale 2 and no rotation, tx = 100 - 40 = 60, and the anchor maps back to 2 * 20 + 60 = 100.
    t.tx = x - (t.a * anchor.x + t.c * anchor.y);
    t.ty = y - (t.b * anchor.x + t.d * anchor.y);
    _transform = t;
    _transformDirty = false;
    return t;
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    // Order matters: each ancestor's step is applied after those below it, up to the root. The
    // product is not cached, so the cost grows with the node's depth.
    for (const Node* p = _parent; p; p = p->_parent)
        t = t.then(p->getNodeToParentTransform());
    return t;
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    return getWorldToNodeTransform().apply(worldPoint);
}
Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    return getNodeToWorldTransform().apply(nodePoint);
}
Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}
Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}
Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const {
    return convertToNodeSpace(touch->getLocation());
}
Vec2 Node::convertTouchToNodeSpaceAR(const Touch* touch) const {
    return convertToNodeSpaceAR(touch->getLocation());
}

// ---- opacity and colour --------------------------------------------------------------------------

void Node::setOpacity(uint8_t opacity) {
    _realOpacity = opacity;
    // 255 is the neutral factor, used when there is no parent or the parent does not cascade.
    uint8_t parentOpacity = 255;
    if (_parent && _parent->isCascadeOpacityEnabled()) parentOpacity = _parent->getDisplayedOpacity();
    updateDisplayedOpacity(parentOpacity);
}

void Node::updateDisplayedOpacity(uint8_t parentOpacity) {
    // The product is computed as int, so it cannot overflow, and the division rounds down: 128
    // under a parent at 128 gives 16384 / 255 = 64. The real opacity stays untouched, so the node
    // recovers its own value when the parent's goes back to 255.
    _displayedOpacity = static_cast<uint8_t>(_realOpacity * parentOpacity / 255);
    if (_cascadeOpacityEnabled) {
        for (Node* child : _children)
            child->updateDisplayedOpacity(_displayedOpacity);
    }
}

void Node::setCascadeOpacityEnabled(bool enabled) {
    if (_cascadeOpacityEnabled == enabled) return;
    _cascadeOpacityEnabled = enabled;
    // Switching cascading off sends 255, which takes this node's share out of the children again;
    // otherwise they would keep the last multiplied value.
    for (Node* child : _children)
        child->updateDisplayedOpacity(enabled ? _displayedOpacity : 255);
}

void Node::setColor(const Color3B& color) {
    _realColor = color;
    Color3B parentColor = Color3B::WHITE;
    if (_parent && _parent->isCascadeColorEnabled()) parentColor = _parent->getDisplayedColor();
    updateDisplayedColor(parentColor);
}

void Node::updateDisplayedColor(const Color3B& parentColor) {
    // Each channel is scaled separately, as opacity is; white (255) leaves the node's own colour
    // unchanged.
    _displayedColor = Color3B(static_cast<uint8_t>(_realColor.r * parentColor.r / 255),
                              static_cast<uint8_t>(_realColor.g * parentColor.g / 255),
                              static_cast<uint8_t>(_realColor.b * parentColor.b / 255));
    if (_cascadeColorEnabled) {
        for (Node* child : _children)
            child->updateDisplayedColor(_displayedColor);
    }
}

void Node::setCascadeColorEnabled(bool enabled) {
    if (_cascadeColorEnabled == enabled) return;
    _cascadeColorEnabled = enabled;
    for (Node* child : _children)
        child->updateDisplayedColor(enabled ? _displayedColor : Color3B::WHITE);
}

// ---- tree ----------------------------------------------------------------------------------------

void Node::addChild(Node* child) {
    // Keeps the z-order and tag already set on the child. Null is passed on so that the full
    // overload reports it.
    addChild(child, child ? child->_localZOrder : 0, child ? child->_tag : 0);
}

void Node::addChild(Node* child, int localZOrder) {
    addChild(child, localZOrder, child ? child->_tag : 0);
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    if (!child) {
        log("Node::addChild: child is null");
        return;
    }
    // A node sits in one child list at a time; to move it, remove it from its old parent first. A
    // refused child keeps its tag and z-order.
    if (child->_parent) {
        log("Node::addChild: child already has a parent");
        return;
    }
    if (child == this) return;
    child->_tag = tag;
    insertChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    if (!child) return;
    child->_name = name;
    addChild(child, localZOrder, child->_tag);
}

void Node::insertChild(Node* child, int z) {
    // Sorting waits for the next sortAllChildren(), so adding many children costs one sort.
    _reorderChildDirty = true;
    _children.pushBack(child);
    child->_localZOrder = z;
    child->_orderOfArrival = nextOrderOfArrival();
    child->_parent = this;
    child->updateDisplayedOpacity(_cascadeOpacityEnabled ? _displayedOpacity : 255);
    child->updateDisplayedColor(_cascadeColorEnabled ? _displayedColor : Color3B::WHITE);
    // Entering comes last, so the child's hooks already see their parent, z-order and displayed
    // opacity and colour.
    if (_running) {
        child->onEnter();
        // A parent already past its entry transition tells the child at once.
        if (_isTransitionFinished) child->onEnterTransitionDidFinish();
    }
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child) return;
    long index = _children.getIndex(child);
    // A node that is not a direct child has a negative index and is left alone.
    if (index >= 0) detachChild(child, index, cleanup);
}

void Node::detachChild(Node* child, long index, bool doCleanup) {
    child->retain();  // stays alive while its exit hooks run, even if this was its last owner
    // The exit hooks and clean-up run with the parent link and list entry still in place, so they
    // can reach the parent.
    if (_running) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (doCleanup) child->cleanup();
    child->_parent = nullptr;
    // Looked up again because the hooks may have added or removed siblings, or removed this child
    // already, in which case there is nothing left to erase.
    long current = _children.getIndex(child);
    if (current >= 0) _children.erase(static_cast<size_t>(current));
    (void)index;
    // Released at the end of the frame, so a node removed from inside its own callback lives until
    // that callback has returned.
    child->autorelease();
}

void Node::removeAllChildren() {
    removeAllChildrenWithCleanup(true);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    // Testing the list afresh on each pass also removes children that exit hooks add meanwhile.
    // This calls detachChild() directly, so a class that overrides removeChild() to track removals
    // must override this method too.
    while (!_children.empty())
        detachChild(_children.back(), static_cast<long>(_children.size()) - 1, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) {
        removeChild(child, cleanup);
    } else {
        log("Node::removeChildByTag(tag = %d): child not found", tag);
    }
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    if (Node* child = getChildByName(name)) removeChild(child, cleanup);
}

void Node::removeFromParent() {
    removeFromParentAndCleanup(true);
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    // Goes through the parent's virtual removeChild(), so a parent that tracks its children hears
    // of it.
    if (_parent) _parent->removeChild(this, cleanup);
}

Node* Node::getChildByTag(int tag) const {
    // Searches direct children, not deeper descendants. With duplicate tags the first in the
    // current list order wins, and sorting can change that order.
    for (Node* child : _children) {
        if (child->_tag == tag) return child;
    }
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (Node* child : _children) {
        if (child->_name == name) return child;
    }
    return nullptr;
}

Scene* Node::getScene() const {
    const Node* n = this;
    while (n->_parent)
        n = n->_parent;
    // The root need not be a scene: for a detached subtree the cast gives null.
    return dynamic_cast<Scene*>(const_cast<Node*>(n));
}

void Node::setLocalZOrder(int z) {
    // Setting the same value returns early, so the node keeps its place among its equals.
    if (_localZOrder == z) return;
    _localZOrder = z;
    // A node moved to another z-order comes after the others already there, as if added anew: a
    // tutorial room raised and put back is drawn (and touched) after its equals.
    _orderOfArrival = nextOrderOfArrival();
    if (_parent) _parent->_reorderChildDirty = true;
}

void Node::sortAllChildren() {
    if (!_reorderChildDirty) return;
    std::vector<Node*> sorted = _children.raw();
    std::stable_sort(sorted.begin(), sorted.end(), [](Node* a, Node* b) {
        return a->_localZOrder < b->_localZOrder ||
               (a->_localZOrder == b->_localZOrder && a->_orderOfArrival < b->_orderOfArrival);
    });
    // Applies the sorted order by swaps; slots before i are already settled. To turn A B C into C
    // A B, the first pass swaps C and A, giving C B A, and the second swaps B and A.
    for (size_t i = 0; i < sorted.size(); ++i) {
        long from = _children.getIndex(sorted[i]);
        if (static_cast<size_t>(from) != i) _children.swap(i, static_cast<size_t>(from));
    }
    _reorderChildDirty = false;
}

void Node::setUserObject(Ref* object) {
    // Retaining first keeps the object alive when the same one is set again and this node holds
    // its last reference.
    ENGINE_SAFE_RETAIN(object);
    ENGINE_SAFE_RELEASE(_userObject);
    _userObject = object;
}

// ---- lifecycle -----------------------------------------------------------------------------------

void Node::onEnter() {
    // Set before the children are walked, so a child added from a hook is entered by
    // insertChild(); the running check below then keeps it from being entered twice.
    _running = true;
    _isTransitionFinished = false;
    resume();
    // Children may be added or removed by their own hooks; walk a retained copy.
    Vector<Node*> children = _children;
    for (Node* child : children) {
        // The parent check skips a child that an earlier sibling's hook has removed.
        if (child->_parent == this && !child->_running) child->onEnter();
    }
}

void Node::onEnterTransitionDidFinish() {
    _isTransitionFinished = true;
    Vector<Node*> children = _children;
    for (Node* child : children) {
        if (child->_parent == this) child->onEnterTransitionDidFinish();
    }
}

void Node::onExitTransitionDidStart() {
    Vector<Node*> children = _children;
    for (Node* child : children) {
        if (child->_parent == this) child->onExitTransitionDidStart();
    }
}

void Node::onExit() {
    pause();
    // Cleared before the walk, so a child added from an exit hook is not entered by a parent that
    // is leaving.
    _running = false;
    Vector<Node*> children = _children;
    for (Node* child : children) {
        if (child->_parent == this && child->_running) child->onExit();
    }
}

void Node::cleanup() {
    stopAllActions();
    // Keyed timers and the per-frame update are dropped by separate calls; neither covers the
    // other.
    unscheduleAllCallbacks();
    unscheduleUpdate();
    getEventDispatcher()->removeEventListenersForTarget(this);
    Vector<Node*> children = _children;
    for (Node* child : children)
        child->cleanup();
}

// ---- scheduler -----------------------------------------------------------------------------------

Scheduler* Node::getScheduler() const {
    return Director::getInstance()->getScheduler();
}
ActionManager* Node::getActionManager() const {
    return Director::getInstance()->getActionManager();
}
EventDispatcher* Node::getEventDispatcher() const {
    return Director::getInstance()->getEventDispatcher();
}

void Node::scheduleUpdate() {
    scheduleUpdateWithPriority(0);
}

void Node::scheduleUpdateWithPriority(int priority) {
    // On a node that is not running the update is registered paused and starts with the resume()
    // in onEnter(). The lambda calls the virtual update(), so overrides run.
    getScheduler()->scheduleUpdate(this, priority, !_running, [this](float dt) { update(dt); });
}

void Node::unscheduleUpdate() {
    getScheduler()->unscheduleUpdate(this);
}

bool Node::isUpdateScheduled() const {
    return getScheduler()->isUpdateScheduled(const_cast<Node*>(this));
}

void Node::update(float) {}

void Node::schedule(const ScheduleCallback& callback, const std::string& key) {
    schedule(callback, 0.0f, REPEAT_FOREVER, 0.0f, key);
}

void Node::schedule(const ScheduleCallback& callback, float interval, const std::string& key) {
    schedule(callback, interval, REPEAT_FOREVER, 0.0f, key);
}

// With interval 2, repeat 2 and no delay the runs come at about 2, 4 and 6 seconds; with a delay
// of 5, at about 5, 7 and 9.
void Node::schedule(const ScheduleCallback& callback, float interval, unsigned int repeat, float delay,
                    const std::string& key) {
    // The first run comes after `delay`, or after one interval when there is no delay.
    getScheduler()->schedule(callback, this, interval, repeat, delay > 0.0f ? delay : interval, !_running,
                             key);
}

void Node::scheduleOnce(const ScheduleCallback& callback, float delay, const std::string& key) {
    getScheduler()->schedule(callback, this, 0.0f, 0, delay, !_running, key);
}

void Node::unschedule(const std::string& key) {
    getScheduler()->unschedule(key, this);
}

void Node::unscheduleAllCallbacks() {
    getScheduler()->unscheduleAllTimersForTarget(this);
}

bool Node::isScheduled(const std::string& key) const {
    return getScheduler()->isScheduled(key, const_cast<Node*>(this));
}

// Leaves the running flag and the children alone. A pause made by hand is undone the next time the
// node is entered, since onEnter() resumes it.
void Node::pause() {
    getScheduler()->pauseTarget(this);
    getActionManager()->pauseTarget(this);
    getEventDispatcher()->pauseEventListenersForTarget(this);
}

void Node::resume() {
    getScheduler()->resumeTarget(this);
    getActionManager()->resumeTarget(this);
    getEventDispatcher()->resumeEventListenersForTarget(this);
}

// ---- actions -------------------------------------------------------------------------------------

Action* Node::runAction(Action* action) {
    if (!action) {
        log("Node::runAction: action is null");
        return nullptr;
    }
    // A node paused on its own (the scheduler keeps that state) holds new actions back too, as it
    // holds back new schedules, until resume().
    getActionManager()->addAction(action, this, !_running || getScheduler()->isTargetPaused(this));
    return action;
}

void Node::stopAllActions() {
    getActionManager()->removeAllActionsFromTarget(this);
}
void Node::stopAction(Action* action) {
    getActionManager()->removeAction(action);
}
void Node::stopActionByTag(int tag) {
    getActionManager()->removeActionByTag(tag, this);
}
void Node::stopAllActionsByTag(int tag) {
    getActionManager()->removeAllActionsByTag(tag, this);
}
Action* Node::getActionByTag(int tag) const {
    return getActionManager()->getActionByTag(tag, this);
}
size_t Node::getNumberOfRunningActions() const {
    return getActionManager()->getNumberOfRunningActionsInTarget(this);
}

// ---- drawing -------------------------------------------------------------------------------------

void Node::visit(Renderer* renderer, const AffineTransform& parentTransform, uint32_t parentFlags) {
    // Hides the whole subtree, as the children are visited from here. A pending sort stays pending
    // until the node is shown.
    if (!_visible) return;
    AffineTransform transform = getNodeToParentTransform().then(parentTransform);
    sortAllChildren();
    // Both loops share i and rely on the sort above: children with z -1, 0 and 2 are drawn as -1,
    // this node, 0, 2.
    size_t i = 0;
    for (; i < _children.size() && _children.at(i)->_localZOrder < 0; ++i)
        _children.at(i)->visit(renderer, transform, parentFlags);
    draw(renderer, transform, parentFlags);
    for (; i < _children.size(); ++i)
        _children.at(i)->visit(renderer, transform, parentFlags);
}

void Node::visit(Renderer* renderer) {
    // A free node without a parent uses the identity, so its own position still counts.
    AffineTransform parent = _parent ? _parent->getNodeToWorldTransform() : AffineTransform::IDENTITY;
    visit(renderer, parent, 0);
}

void Node::draw(Renderer*, const AffineTransform&, uint32_t) {}

std::string Node::getDescription() const {
    const char* mangled = typeid(*this).name();
    int status = 0;
    // __cxa_demangle returns a malloc'ed buffer, hence std::free as the deleter. If it fails, the
    // mangled name is used instead.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     std::free);
    std::string name = status == 0 && demangled ? demangled.get() : mangled;
    // Keeps what follows the last scope mark, so engine::Node is reported as Node.
    size_t colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

}  // namespace engine
