#pragma once

#include "common/layer/CLytLayer.h"
#include "scene/ActionComposite.h"
#include "scene/ActionInstants.h"
#include "scene/ActionIntervals.h"

#include <functional>

// Pops a window's panel in from nothing over `seconds`, then runs `opened`; without a panel (or
// with 0 seconds) runs it at once.
inline void popInWindowPanel(e2d::Node* panel, float seconds, std::function<void()> opened)
{
    if (panel == nullptr || seconds <= 0.0f)
    {
        opened();
        return;
    }
    panel->setScale(0.0f);
    panel->runAction(e2d::Sequence::createWithTwoActions(e2d::ScaleTo::create(seconds, 1.0f),
                                                         e2d::CallFunc::create(std::move(opened))));
}

// The layer of a window: its panel (`mpWindowLayer`, bound by the class's table) pops in on show
// and out on dismiss; input is taken only between the two animations, so nothing can be pressed
// while the window opens or twice while it closes.
template <class T>
class CWindowLayer : public CLytLayer<T>
{
public:
    bool isInputEnabled() const { return inputEnabled_; }

    void show()
    {
        this->setVisible(true);
        popInWindowPanel(mpWindowLayer, 0.1f, [this] { opened(); });
    }

    void dismiss()
    {
        inputEnabled_ = false;
        e2d::Node* window = this->getOwner();
        auto removeWindow = e2d::CallFunc::create([this, window] {
            onDismissed();
            if (window != nullptr)
            {
                window->removeFromParent();
            }
        });
        if (mpWindowLayer == nullptr)
        {
            this->runAction(removeWindow);
            return;
        }
        mpWindowLayer->runAction(e2d::Sequence::create(e2d::ScaleTo::create(0.1f, 0.0f), removeWindow, nullptr));
    }

protected:
    CWindowLayer() = default;

    // The end of the opening (first page, buttons); input is already enabled.
    virtual void onOpened() {}
    // The end of the closing, just before the window is removed.
    virtual void onDismissed() {}

    e2d::Node* mpWindowLayer = nullptr;

private:
    void opened()
    {
        inputEnabled_ = true;
        onOpened();
    }

    bool inputEnabled_ = false;
};
