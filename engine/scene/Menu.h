#pragma once

#include "core/Vector.h"
#include "scene/Layer.h"
#include "scene/MenuItem.h"

#include <string>

namespace e2d {

class Touch;
class Event;

// A window-sized layer that turns single touches into presses of its child menu items: a touch
// that begins on an enabled, visible item selects it, moving moves the selection to the item
// under the touch, lifting activates the selected item. One touch at a time. The items are
// children; the selected item is not retained beyond that.
class Menu : public Layer
{
public:
    enum class State
    {
        Waiting = 0,
        TrackingTouch = 1,
    };

    // A menu without items.
    static Menu* create();
    // A menu of the items given; a null item ends the list.
    template <typename... More> static Menu* createWithItems(MenuItem* item, More... more)
    {
        Vector<MenuItem*> items;
        for (MenuItem* each : {item, static_cast<MenuItem*>(more)...})
        {
            if (!each)
                break;
            items.pushBack(each);
        }
        return createWithItemVector(items);
    }
    static Menu* createWithItemVector(const Vector<MenuItem*>& items);

    ~Menu() override;

    bool init() override;
    bool initWithItemVector(const Vector<MenuItem*>& items);

    // A disabled menu takes no touches.
    virtual bool isEnabled() const { return enabled_; }
    virtual void setEnabled(bool enabled) { enabled_ = enabled; }
    // The last child in the children vector that is an enabled, visible item under the touch.
    virtual MenuItem* getItemForTouch(Touch* touch);

    std::string getDescription() const override;
    void removeChild(Node* child, bool cleanup) override;
    void onExit() override;
    void setOpacityModifyRGB(bool) override {}
    bool isOpacityModifyRGB() const override { return false; }

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;

    State getState() const { return state_; }
    MenuItem* getSelectedItem() const { return selectedItem_; }

protected:
    Menu() = default;

    bool enabled_ = false;
    State state_ = State::Waiting;
    MenuItem* selectedItem_ = nullptr; // a child; not retained
};

} // namespace e2d
