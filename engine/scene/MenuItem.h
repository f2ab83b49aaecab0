#pragma once

#include "math/Rect.h"
#include "scene/Node.h"

#include <functional>
#include <string>

namespace e2d {

// A node a Menu presses: selected while a touch holds it, activated (its callback called with
// itself) when the touch is lifted on it. The callback may be empty.
class MenuItem : public Node
{
public:
    using Callback = std::function<void(Ref*)>;

    ~MenuItem() override;
    MenuItem(const MenuItem&) = delete;
    MenuItem& operator=(const MenuItem&) = delete;

    std::string getDescription() const override;
    void onExit() override;

    // Calls the callback when enabled and set.
    virtual void activate();
    virtual void selected();
    virtual void unselected();
    virtual bool isEnabled() const { return enabled_; }
    virtual void setEnabled(bool enabled);
    virtual bool isSelected() const { return selected_; }

    // The item's box in its parent's space.
    Rect rect() const;
    void setCallback(const Callback& callback);
    // Anchor (0.5, 0.5), enabled, not selected.
    bool initWithCallback(const Callback& callback);

protected:
    MenuItem() = default;

    bool selected_ = false;
    bool enabled_ = false; // set by initWithCallback
    Callback callback_;
};

} // namespace e2d
