#pragma once

#include "common/layer/CLytLayer.h"
#include "extension/Control.h"

namespace e2d {
class Label;
class Layer;
class Sprite;
namespace extension {
class ControlButton;
}
} // namespace e2d

class CMessageWindow;

// The message window's layer, from the layout "CMessageWindow": the panel with the title, the page
// text (a colour label), the next-page arrow and the two buttons. Its owner is the window, which
// holds the pages; input is taken only between the pop-in and the closing animation.
class CMessageWindowLayer : public CLytLayer<CMessageWindowLayer>
{
public:
    static const CLytBindings<CMessageWindowLayer>& lytBindings();

    void onNodeLoaded(e2d::Node* node, layoutreader::NodeLoader* loader) override;

    // Bobs the next-page arrow for good.
    void setupArrow();
    // Pops the panel in (animated) and shows the first page.
    void show(bool animated);
    // Shows page pageIndex of the window and counts it; the buttons come with the last one.
    void showNextPage();
    // With pop, both buttons grow in from nothing.
    void showButtons(bool pop);
    // Shrinks the panel (animated) and removes the window.
    void dismiss(bool animated);

    void onCancelButtonPushed(e2d::Ref* sender, e2d::extension::Control::EventType event);
    void onAddedButtonPushed(e2d::Ref* sender, e2d::extension::Control::EventType event);

    CMessageWindow* getWindow() const;
    bool isInputEnabled() const { return inputEnabled_; }
    e2d::Layer* getPanel() const { return mpWindowLayer; }
    e2d::Label* getTitleLabel() const { return mpTitleLabel; }
    // The colour label once loaded.
    e2d::Label* getTextLabel() const { return mpTextLabel; }
    e2d::Node* getButtonNode() const { return mpButtonNode; }
    e2d::extension::ControlButton* getCancelButton() const { return mpCancelButton; }
    e2d::extension::ControlButton* getAddedButton() const { return mpAddedButton; }
    e2d::Sprite* getArrow() const { return mpArrow; }

private:
    void replaceTextLabel();
    void enableInputAndStart();

    e2d::Layer* mpWindowLayer = nullptr;
    e2d::Label* mpTitleLabel = nullptr;
    e2d::Label* mpTextLabel = nullptr;
    e2d::Node* mpButtonNode = nullptr;
    e2d::extension::ControlButton* mpCancelButton = nullptr;
    e2d::extension::ControlButton* mpAddedButton = nullptr;
    e2d::Sprite* mpArrow = nullptr;
    bool inputEnabled_ = false;
};
