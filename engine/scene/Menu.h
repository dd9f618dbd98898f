#pragma once
// Buttons: menu items and the menu layer that routes touches to them.
//
// A Menu has its own swallowing one-by-one touch listener at scene-graph priority. It takes a touch
// only when the touch lands on an enabled, visible item (tested against the item's box in the menu's
// coordinates); a touch that misses every item, or lands on a disabled one, goes on to the listeners
// below. While the finger is on the item it shows its selected image; moving off deselects it,
// moving onto another item selects that one; the item's callback runs when the finger is lifted on
// it. One finger at a time.

#include <functional>
#include <initializer_list>
#include <type_traits>

#include "engine/base/Vector.h"
#include "engine/scene/Scene.h"

namespace engine {

class EventListenerTouchOneByOne;
class Event;
class Touch;

// One button of a menu. Its callback receives the item.
class MenuItem : public Node {
public:
    using Callback = std::function<void(Ref* sender)>;

    static MenuItem* create(const Callback& callback = nullptr);
    bool initWithCallback(const Callback& callback);

    // Runs the callback, when the item is enabled.
    virtual void activate();
    // The finger is on (off) the item.
    virtual void selected();
    virtual void unselected();
    bool isSelected() const { return _selected; }
    // A disabled item ignores touches.
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return _enabled; }
    void setCallback(const Callback& callback) { _callback = callback; }

protected:
    bool _enabled = true;
    bool _selected = false;
    Callback _callback;
};

// A button drawn with a node per state: normal, selected (while pressed) and, optionally, disabled.
// Any node will do as an image; the item takes the size of the normal image. Without a selected
// (disabled) image the normal one shows in that state.
class MenuItemSprite : public MenuItem {
public:
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled = nullptr,
                                  const Callback& callback = nullptr);
    static MenuItemSprite* create(Node* normal, Node* selected, const Callback& callback);
    bool initWithImages(Node* normal, Node* selected, Node* disabled, const Callback& callback);

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);
    Node* getNormalImage() const { return _normalImage; }
    Node* getSelectedImage() const { return _selectedImage; }
    Node* getDisabledImage() const { return _disabledImage; }

private:
    void replaceImage(Node*& slot, Node* image);
    void updateImagesVisibility();

    Node* _normalImage = nullptr;  // children of the item
    Node* _selectedImage = nullptr;
    Node* _disabledImage = nullptr;
};

// A layer holding menu items. Like every layer its position is its own origin, so items placed at
// (0, 0) sit on the menu's position; create() puts the menu at the centre of the screen.
class Menu : public Layer {
public:
    static Menu* create();
    // create(a, b, c) or create(a, b, c, nullptr): the list ends at the first null.
    template <class... Rest, class = std::enable_if_t<(std::is_convertible_v<Rest, MenuItem*> && ...)>>
    static Menu* create(MenuItem* item, Rest... rest) {
        return createUntilNull({item, static_cast<MenuItem*>(rest)...});
    }
    static Menu* createWithArray(const Vector<MenuItem*>& items);
    static Menu* createWithItem(MenuItem* item);
    bool initWithArray(const Vector<MenuItem*>& items);

    // A disabled menu takes no touch.
    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }

    // Stacks the items in a column, first on top, centred on the menu's position.
    void alignItemsVertically();
    void alignItemsVerticallyWithPadding(float padding);

    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void onExit() override;

    static constexpr float DEFAULT_PADDING = 5.0f;

private:
    static Menu* createUntilNull(std::initializer_list<MenuItem*> items);
    bool onTouchBegan(Touch* touch, Event* event);
    void onTouchMoved(Touch* touch, Event* event);
    void onTouchEnded(Touch* touch, Event* event);
    void onTouchCancelled(Touch* touch, Event* event);
    // The front-most enabled, visible item under the touch, or null.
    MenuItem* getItemForTouch(Touch* touch) const;
    bool isShownOnScreen() const;

    bool _enabled = true;
    bool _tracking = false;
    MenuItem* _selectedItem = nullptr;  // a child while tracking; not retained
    EventListenerTouchOneByOne* _touchListener = nullptr;
};

}  // namespace engine
