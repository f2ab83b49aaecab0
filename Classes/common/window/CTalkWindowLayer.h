#pragma once

#include "common/layer/CLytLayer.h"
#include "extension/Control.h"

#include <string>

namespace e2d {
class Label;
class Layer;
class Sprite;
namespace extension {
class ControlButton;
}
} // namespace e2d

class CColorLabel;
class CTalkWindow;

// The talk window's layer, from the layout "CTalkWindow": the dark fade, the panel with the
// speaker's name, the text (a colour label, made afresh for every message so no colour of the
// last one stays), the next arrow and the tap area. Its owner is the window.
class CTalkWindowLayer : public CLytLayer<CTalkWindowLayer>
{
public:
    static const CLytBindings<CTalkWindowLayer>& lytBindings();

    void onNodeLoaded(e2d::Node* node, layoutreader::NodeLoader* loader) override;
    // The speaker's name goes into the name label.
    void setName(const std::string& name) override;

    void setupArrow();
    // Prepares text in the label (nothing visible yet), in a fresh label after the first text.
    void setText(const std::string& text);
    void recreateLabel();
    void show(bool animated);
    void dismiss(bool animated);
    void onNextButtonPushed(e2d::Ref* sender, e2d::extension::Control::EventType event);

    CTalkWindow* getWindow() const;
    bool isInputEnabled() const { return inputEnabled_; }
    // Null when the colour label could not be made.
    CColorLabel* getTextLabel() const;
    e2d::Label* getNameLabel() const { return mpNameLabel; }
    e2d::Layer* getPanel() const { return mpWindowLayer; }
    e2d::Layer* getFadeLayer() const { return mpFadeLayer; }
    e2d::extension::ControlButton* getNextButton() const { return mpNextButton; }
    e2d::Sprite* getArrow() const { return mpArrow; }
    const std::string& getCurrentText() const { return currentText_; }

private:
    void enableInputAndStart();

    e2d::Layer* mpWindowLayer = nullptr;
    e2d::Layer* mpFadeLayer = nullptr;
    e2d::Label* mpTextLabel = nullptr;
    e2d::Label* mpNameLabel = nullptr;
    e2d::extension::ControlButton* mpNextButton = nullptr;
    e2d::Node* mpCharacterNode = nullptr;
    e2d::Sprite* mpArrow = nullptr;
    std::string currentText_;
    int fontSize_ = 0;
    bool inputEnabled_ = false;
};
