/*
 * Turns touches into button presses. Menu listens for one touch at a time, finds the item under it
 * among its own children and moves the selected state along with the finger; the item under the
 * finger at the lift is activated, which calls its callback. MenuItemSprite shows one of up to
 * three child images according to the enabled and selected state. _tracking says that a touch is
 * held and _selectedItem which item is pressed, which may be none while the finger is off the
 * items. _selectedItem is not retained, so the removal methods clear it first.
 */
#include "engine/scene/Menu.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListener.h"
#include "engine/scene/Director.h"

namespace engine {

// ---- MenuItem ------------------------------------------------------------------------------------

MenuItem* MenuItem::create(const Callback& callback) {
    auto* item = new MenuItem();
    if (item->initWithCallback(callback)) {
        item->autorelease();
        return item;
    }
    delete item;
    return nullptr;
}

bool MenuItem::initWithCallback(const Callback& callback) {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    // A pressed button dims and tints its images with it.
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    _callback = callback;
    return true;
}

// A disabled item, or one without a callback, does nothing.
void MenuItem::activate() {
    if (!_enabled || !_callback) return;
    // The callback may remove this item or its menu, or replace the callback itself.
    retain();
    Callback callback = _callback;
    callback(this);
    release();
}

void MenuItem::selected() {
    _selected = true;
}

void MenuItem::unselected() {
    _selected = false;
}

void MenuItem::setEnabled(bool enabled) {
    _enabled = enabled;
}

// ---- MenuItemSprite ------------------------------------------------------------------------------

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled,
                                       const Callback& callback) {
    auto* item = new MenuItemSprite();
    if (item->initWithImages(normal, selected, disabled, callback)) {
        item->autorelease();
        return item;
    }
    delete item;
    return nullptr;
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, const Callback& callback) {
    return create(normal, selected, nullptr, callback);
}

// A failure makes create delete the item and return null, so the missing normal image is checked
// before anything is built.
bool MenuItemSprite::initWithImages(Node* normal, Node* selected, Node* disabled, const Callback& callback) {
    if (!normal) {
        log("MenuItemSprite: a normal image is needed");
        return false;
    }
    if (!initWithCallback(callback)) return false;
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    return true;
}

// Shared by the three image slots, hence the reference to the pointer. The old image is removed
// with clean-up, and a null image just empties the slot. An image that is refused leaves the slot
// as it was.
void MenuItemSprite::replaceImage(Node*& slot, Node* image) {
    // Setting the same image again must stop here: it already has this item as its parent, so the
    // next check would refuse it. That check does refuse one node given for two slots, so the
    // second slot stays empty.
    if (image == slot) return;
    if (image && image->getParent()) {
        log("MenuItemSprite: an image already has a parent; it is not used");
        return;
    }
    if (slot) removeChild(slot, true);
    slot = image;
    if (image) {
        // The images fill the item's box, whatever their own anchor.
        image->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
        image->setPosition(Vec2::ZERO);
        addChild(image);
    }
}

// Null is ignored, because the normal image is the fallback for the other two and gives the item
// its size.
void MenuItemSprite::setNormalImage(Node* image) {
    if (!image) return;
    replaceImage(_normalImage, image);
    // Menu tests touches against the item's box, so the touch area follows the normal image even
    // while a larger selected one is shown.
    setContentSize(_normalImage->getContentSize());
    updateImagesVisibility();
}

void MenuItemSprite::setSelectedImage(Node* image) {
    replaceImage(_selectedImage, image);
    updateImagesVisibility();
}

void MenuItemSprite::setDisabledImage(Node* image) {
    replaceImage(_disabledImage, image);
    updateImagesVisibility();
}

void MenuItemSprite::selected() {
    MenuItem::selected();
    updateImagesVisibility();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateImagesVisibility();
}

void MenuItemSprite::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    updateImagesVisibility();
}

// Disabled wins over selected. A disabled item without a disabled image shows the normal one, even
// if it is also selected; an enabled, selected item without a selected image does the same.
void MenuItemSprite::updateImagesVisibility() {
    Node* shown = _normalImage;
    if (!_enabled) {
        if (_disabledImage) shown = _disabledImage;
    } else if (_selected && _selectedImage) {
        shown = _selectedImage;
    }
    for (Node* image : {_normalImage, _selectedImage, _disabledImage}) {
        if (image) image->setVisible(image == shown);
    }
}

// ---- Menu ----------------------------------------------------------------------------------------

Menu* Menu::create() {
    return createWithArray(Vector<MenuItem*>());
}

// Stops at the first null: {a, b, null, c} gives a menu of a and b.
Menu* Menu::createUntilNull(std::initializer_list<MenuItem*> items) {
    Vector<MenuItem*> list;
    for (MenuItem* item : items) {
        if (!item) break;
        list.pushBack(item);
    }
    return createWithArray(list);
}

Menu* Menu::createWithItem(MenuItem* item) {
    Vector<MenuItem*> list;
    list.pushBack(item);
    return createWithArray(list);
}

Menu* Menu::createWithArray(const Vector<MenuItem*>& items) {
    auto* menu = new Menu();
    if (menu->initWithArray(items)) {
        menu->autorelease();
        return menu;
    }
    delete menu;
    return nullptr;
}

bool Menu::initWithArray(const Vector<MenuItem*>& items) {
    if (!Layer::init()) return false;
    Size win = Director::getInstance()->getWinSize();
    // The menu's origin goes to the middle of the design area, (512, 384) for 1024 x 768, and the
    // align methods lay the items out around that origin.
    setPosition(Vec2(win.width / 2, win.height / 2));
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    int z = 0;
    for (MenuItem* item : items) {
        if (item->getParent()) {
            log("Menu: an item already has a parent; it is not added");
            continue;
        }
        // Rising z puts later items in front, so where two overlap the later one gets the touch. A
        // skipped item uses up no z.
        addChild(item, z++);
    }
    auto* listener = EventListenerTouchOneByOne::create();
    // A touch that onTouchBegan accepts is not passed on to the listeners behind the menu.
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    listener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    listener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    listener->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    _touchListener = listener;
    return true;
}

// A hidden ancestor hides the menu too, so the whole chain of parents is checked and not just the
// menu's own flag.
bool Menu::isShownOnScreen() const {
    for (const Node* node = this; node; node = node->getParent()) {
        if (!node->isVisible()) return false;
    }
    return true;
}

// The touch is converted to the menu's space, the same space its children's bounding boxes are in.
// Hidden and disabled items are skipped, so a disabled item in front does not block an enabled one
// behind it.
MenuItem* Menu::getItemForTouch(Touch* touch) const {
    Vec2 local = convertTouchToNodeSpace(touch);
    // Front-most first: the reverse of drawing order among the menu's children.
    const_cast<Menu*>(this)->sortAllChildren();
    for (auto it = _children.end(); it != _children.begin();) {
        --it;
        auto* item = dynamic_cast<MenuItem*>(*it);
        if (!item || !item->isVisible() || !item->isEnabled()) continue;
        if (item->getBoundingBox().containsPoint(local)) return item;
    }
    return nullptr;
}

// Returning false leaves the touch to other listeners. That is also what happens to a second
// finger while a first one is tracked.
bool Menu::onTouchBegan(Touch* touch, Event*) {
    if (_tracking || !_enabled || !isShownOnScreen()) return false;
    MenuItem* item = getItemForTouch(touch);
    if (!item) return false;
    _selectedItem = item;
    _tracking = true;
    item->selected();
    return true;
}

// Sliding off the items clears the selection but keeps tracking, so the finger can slide back, or
// on to another item, which then becomes the one pressed.
void Menu::onTouchMoved(Touch* touch, Event*) {
    if (!_tracking) return;
    MenuItem* item = getItemForTouch(touch);
    if (item == _selectedItem) return;
    if (_selectedItem) _selectedItem->unselected();
    _selectedItem = item;
    if (_selectedItem) _selectedItem->selected();
}

void Menu::onTouchEnded(Touch* touch, Event* event) {
    if (!_tracking) return;
    // The lift carries its own point, which need not be where the last move was: it counts as a last
    // move, so the item under the finger when it is lifted is the one that fires.
    onTouchMoved(touch, event);
    MenuItem* item = _selectedItem;
    // Cleared before the callback runs: if it removes items or takes the menu off the scene,
    // removeChild and onExit find no touch in progress.
    _tracking = false;
    _selectedItem = nullptr;
    if (!item) return;
    // The callback may remove the menu, every listener, or change scenes.
    retain();
    item->retain();
    item->unselected();
    // Checked again, as the menu may have been disabled since the touch began; the item is then
    // unselected but does not fire.
    if (_enabled) item->activate();
    item->release();
    release();
}

// Neither argument is used, which lets onExit call this with nulls.
void Menu::onTouchCancelled(Touch*, Event*) {
    if (!_tracking) return;
    _tracking = false;
    if (_selectedItem) _selectedItem->unselected();
    _selectedItem = nullptr;
}

// The pressed item is unselected and forgotten while it still exists, since removing it may free
// it. Tracking goes on, so the finger can still slide to another item.
void Menu::removeChild(Node* child, bool cleanup) {
    if (child && child == _selectedItem) {
        _selectedItem->unselected();
        _selectedItem = nullptr;
    }
    Layer::removeChild(child, cleanup);
}

void Menu::removeAllChildrenWithCleanup(bool cleanup) {
    if (_selectedItem) _selectedItem->unselected();
    _selectedItem = nullptr;
    Layer::removeAllChildrenWithCleanup(cleanup);
}

void Menu::onExit() {
    // A touch in progress is dropped: the menu will not hear its end.
    if (_tracking) onTouchCancelled(nullptr, nullptr);
    Layer::onExit();
}

void Menu::alignItemsVertically() {
    alignItemsVerticallyWithPadding(DEFAULT_PADDING);
}

// Stacks the children from the top down in their current order, with the whole column centred on y
// = 0. Two middle-anchored items 40 high with a padding of 10 make a height of 90: the first spans
// 5 to 45 and is placed at y = 25, the second spans -45 to -5 and is placed at y = -25. Hidden
// children take up room too.
void Menu::alignItemsVerticallyWithPadding(float padding) {
    // Also keeps size() - 1 below from wrapping around, as the size is unsigned.
    if (_children.empty()) return;
    float height = padding * static_cast<float>(_children.size() - 1);
    for (Node* child : _children)
        height += child->getContentSize().height * child->getScaleY();
    float top = height / 2.0f;
    for (Node* child : _children) {
        const Size& size = child->getContentSize();
        // Scaled sizes are used so that enlarged or shrunken items neither overlap nor leave gaps.
        float w = size.width * child->getScaleX(), h = size.height * child->getScaleY();
        const Vec2& anchor = child->getAnchorPoint();
        // The item's box spans [top - h, top] and is centred on x = 0, whatever its anchor.
        child->setPosition(Vec2((anchor.x - 0.5f) * w, top - h + anchor.y * h));
        top -= h + padding;
    }
}

}  // namespace engine
