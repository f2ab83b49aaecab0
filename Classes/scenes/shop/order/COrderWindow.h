#pragma once

#include "common/window/CWindowBase.h"
#include "data/CDatabaseOrder.h"
#include "extension/Control.h"
#include "scenes/shop/CShopWindowLayer.h"

#include <cstdint>
#include <functional>
#include <string>

class COrderListWindow;
class COrderWindow;
class CCharacter;
namespace e2d {
class Label;
}

// The order window's layer, from the layout "COrderWindow": the ordering character on the
// panel, the order's title, the text of the window's kind and the kind's action button.
class COrderWindowLayer : public CShopWindowLayer<COrderWindowLayer>
{
public:
    static constexpr float kMessageLineHeight = 38.0f;

    static const CLytBindings<COrderWindowLayer>& lytBindings();

    void onNodeLoaded(e2d::Node* node, layoutreader::NodeLoader* loader) override;
    void onEnter() override;

    // Replaces the character, then update.
    void setup(const COrderData& order, std::uint32_t kind);
    // The kind's text and button title, in place; a kind past 4 changes neither. The node's
    // per-frame update keeps its name beside it.
    using CShopWindowLayer<COrderWindowLayer>::update;
    void update(const COrderData& order, std::uint32_t kind);
    // What the outcome of a wrong dish adds under the reply: that the order failed and when it
    // comes back, its wait in seconds.
    static std::string getReturnNote(std::uint32_t waitSeconds);

    void onActionButtonPushed(e2d::Ref* sender, e2d::extension::Control::EventType event);
    void onCloseButtonPushed(e2d::Ref* sender, e2d::extension::Control::EventType event);

    COrderWindow* getWindow() const;
    std::uint32_t getKind() const { return kind_; }
    CCharacter* getCharacter() const { return character_; }
    e2d::Node* getCharacterNode() const { return mpCharacterNode; }
    e2d::Label* getTitleLabel() const { return mpTitleLabel; }
    e2d::Label* getMessageLabel() const { return mpMessageLabel; }
    e2d::Label* getNoteLabel() const { return mpNoteLabel; }
    e2d::extension::ControlButton* getActionButton() const { return mpActionButton; }

protected:
    void onDismissed() override;

private:
    e2d::Node* mpCharacterNode = nullptr;
    e2d::Label* mpTitleLabel = nullptr;
    e2d::Label* mpMessageLabel = nullptr;
    e2d::Label* mpNoteLabel = nullptr;
    e2d::extension::ControlButton* mpActionButton = nullptr;
    CCharacter* character_ = nullptr; // a child of the panel
    std::uint32_t kind_ = 0;
};

// One order: the request with the give button (kind 0), the outcome (1 right, 2 wrong) or, from
// the chef scene, the review that toggles between the murmur and the reply (3 and 4). It never
// writes the saved order state.
class COrderWindow : public CWindowBase
{
public:
    enum class Kind : std::uint32_t
    {
        Request = 0,
        Correct = 1,
        Wrong = 2,
        Review = 3,
        ReviewReply = 4,
    };

    static COrderWindow* create();
    bool init() override;

    // Again on the open window to change the kind.
    void setup(const COrderData& order, Kind kind);
    void setCallback(std::function<void()> callback) { callback_ = std::move(callback); }
    void show();
    // The click, then the action callback when set.
    void onActionButtonPushed();
    // With the click sound, only while shown.
    void close();

    e2d::extension::ControlButton* closeControl() const override { return layer_->getCloseButton(); }
    void onTapOutside() override;
    // Under a window it opens (the cook menu for the dish to give) the whole order waits out of
    // sight: its top and close button would show, dead, above that window's panel.
    NodesUnderWindows getNodesWindowsWouldHide() override;

    COrderWindowLayer* getLayer() const { return layer_; }
    const COrderData& getOrder() const { return order_; }

    // The end of the closing: the list below shows its close button again.
    void onDismissed();

private:
    COrderWindow() = default;
    // The order list beside this window in its parent (the window opens over it), or null.
    COrderListWindow* getListBelow();

    COrderWindowLayer* layer_ = nullptr; // a child
    COrderData order_;
    std::function<void()> callback_;
};
