#pragma once

#include "common/layer/CLytLayer.h"
#include "common/window/CWindowBase.h"
#include "extension/Control.h"
#include "ui/EditBox.h"

#include <functional>
#include <string>

class CNameEntryWindow;
namespace e2d {
class ClippingRectangleNode;
class Label;
class Layer;
class Sprite;
namespace extension {
class ControlButton;
}
} // namespace e2d

// The name entry's layer, from the layout "CNameEntryWindow": the panel with a one-line text field,
// a character picture clipped to its frame and the "OK" button. The name changes only when an edit
// ends; it is kept to six characters the body font draws, and is never empty (nor only spaces) when
// read.
class CNameEntryWindowLayer : public CLytLayer<CNameEntryWindowLayer>, public e2d::ui::EditBoxDelegate
{
public:
    static constexpr const char* kDefaultName = "午饭";
    static constexpr int kMaxCharacters = 6;
    // No maximum in the field itself: it would drop a longer insertion whole (ten characters
    // committed at once leave nothing); the layer keeps the field to six characters as it changes.
    static constexpr int kFieldMaxLength = -1;
    // Tags of the notes beside the field: the length limit, and the name an empty field gives.
    static constexpr int kLimitNoteTag = 1;
    static constexpr int kDefaultNoteTag = 2;
    static constexpr float kScaleSeconds = 0.1f;

    static const CLytBindings<CNameEntryWindowLayer>& lytBindings();
    void onNodeLoaded(e2d::Node* node, layoutreader::NodeLoader* loader) override;

    virtual CNameEntryWindow* getWindow() const { return window_; }
    virtual void setWindow(CNameEntryWindow* window) { window_ = window; }

    void editBoxReturn(e2d::ui::EditBox* editBox) override;
    // Keeps the field to six characters (the first six of a longer insertion); a full field turns
    // the length note to the warning colour, with a pulse as it fills or as more is cut.
    void editBoxTextChanged(e2d::ui::EditBox* editBox, const std::string& text) override;

    void show();
    void dismiss();
    // The name typed so far, or "午饭" when it is empty or only spaces. (Not getName: that is the
    // node's own name.)
    std::string getEnteredName() const;
    void onCloseButtonPushed(e2d::Ref* sender, e2d::extension::Control::EventType event);

    bool isShown() const { return shown_; }
    e2d::ui::EditBox* getEditBox() const { return editBox_; }
    e2d::ClippingRectangleNode* getClippingNode() const { return clippingNode_; }
    e2d::Layer* getWindowLayer() const { return mpWindowLayer; }
    e2d::extension::ControlButton* getCloseButton() const { return mpCloseButton; }
    e2d::Label* getLimitNote() const { return limitNote_; }
    e2d::Label* getDefaultNote() const { return defaultNote_; }

    // The text as a name: at most six code points, never cut inside one; invalid UTF-8 (or a NUL)
    // is logged and gives the empty text.
    static std::string limitName(const std::string& text);
    // The characters of text the body font has a glyph for (the confirmation, the letter and every
    // later screen draw the name with it); an emoji or a sign it lacks would vanish there. Text
    // that is not UTF-8, or no font to ask, leaves text as it is.
    static std::string keepDrawable(const std::string& text);

private:
    CNameEntryWindow* window_ = nullptr;                 // not retained; owns this layer
    e2d::ClippingRectangleNode* clippingNode_ = nullptr; // a child of the panel
    e2d::ui::EditBox* editBox_ = nullptr;                // a child of the panel
    e2d::Label* limitNote_ = nullptr;                    // of the layout
    e2d::Label* defaultNote_ = nullptr;                  // of the layout
    bool full_ = false; // the field held six characters at the last change
    bool shown_ = false;
    std::string name_;

    e2d::Layer* mpWindowLayer = nullptr;
    e2d::Node* mpEditBoxNode = nullptr;
    e2d::Node* mpClippingLayer = nullptr;
    e2d::Sprite* mpCharacterImage = nullptr;
    e2d::extension::ControlButton* mpCloseButton = nullptr;
};

// Asks for the player's name at the start of a new game. "OK" asks for a confirmation; the
// confirmed name goes into the user save part, the window shrinks away and the decided callback
// runs. Modal: it takes every touch. Holds its layer as a child.
class CNameEntryWindow : public CWindowBase
{
public:
    e2d::extension::ControlButton* closeControl() const override { return layer_->getCloseButton(); }
    static constexpr const char* kConfirmTitle = "确认";
    static constexpr const char* kConfirmText = "就决定是『%s』吗？\n(※此后无法变更)";

    // Autoreleased; null on failure (the layout cannot be loaded).
    static CNameEntryWindow* create();
    bool init() override;

    void show(std::function<void()> onDecided);
    // The "OK" button: the confirmation, while the layer is shown.
    void onOKButtonPushed();

    CNameEntryWindowLayer* getLayer() const { return layer_; }

private:
    CNameEntryWindow() = default;
    void confirm(const std::string& name);
    // Puts the confirmation's panel over this window's.
    void coverWindow(e2d::Node* panel) const;

    CNameEntryWindowLayer* layer_ = nullptr; // a child
    std::function<void()> onDecided_;
};
