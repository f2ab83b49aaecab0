#pragma once

#include "core/Color.h"
#include "core/IMEDelegate.h"
#include "math/Rect.h"
#include "platform/E2DEAGLView.h"
#include "platform/EditBoxImplLinux.h"
#include "platform/KeyboardNotificationCenter.h"

#include <cstddef>
#include <string>

// The text field an edit box types into on Linux, in place of a platform text field. While it
// is edited it is the delegate attached to the IME dispatcher (so it gets SDL's text input,
// backspace, return, paste and the input method's composition) and a subview of the platform
// view (which makes it resign on a touch elsewhere). It draws as labels over the box: the
// committed text, the composition in the placeholder colour and a caret. Main thread only.

namespace e2d {
class ClippingRectangleNode;
class Label;
class LayerColor;
class Node;
} // namespace e2d

namespace e2d::ui {

class EditBoxTextField : public IMEDelegate, public E2DTextFieldView
{
public:
    // The drawing is inset this far (design units) from the box on every side: the inactive labels'
    // inset, so that the text stays where it stood as the field opens.
    static constexpr float kInset = EditBoxImplLinux::kLabelInset;
    static constexpr float kCaretWidth = 2.0f;

    // frame: in the view's points. The display node is retained until destruction.
    EditBoxTextField(EditBoxImplLinux* owner, const Rect& frame);
    ~EditBoxTextField() override;

    // Set up the display; false when its nodes cannot be made.
    bool init();

    // What it draws, to be added over the edit box; size: the box's content size.
    Node* getDisplayNode() const { return display_; }
    void setDisplaySize(const Size& size);

    const Rect& getFrame() const { return frame_; }
    void setFrame(const Rect& frame);

    // Committed text only; the composition is not part of it.
    const std::string& getText() const { return text_; }
    void setText(const std::string& text);
    const std::string& getMarkedText() const { return marked_; }
    void setPlaceholder(const std::string& text) { placeholder_ = text; }
    const std::string& getPlaceholder() const { return placeholder_; }

    void setFont(const std::string& fontName, float fontSize);
    const std::string& getFontName() const { return fontName_; }
    float getFontSize() const { return fontSize_; }
    void setTextColor(const Color4B& color);
    void setPlaceholderColor(const Color4B& color);

    const KeyboardSettings& getKeyboardSettings() const { return settings_; }
    void setKeyboardSettings(const KeyboardSettings& settings);

    void setHidden(bool hidden);
    bool isHidden() const { return hidden_; }

    // Takes the keyboard: attaches to the IME dispatcher (a field edited before ends), begins
    // editing and opens the keyboard. True when it is the first responder afterwards.
    bool becomeFirstResponder();
    // Ends editing and closes the keyboard; nothing when it was not editing.
    void resignFirstResponder();
    bool isFirstResponder() const { return firstResponder_; }

    // E2DTextFieldView
    Rect getFieldFrame() const override { return frame_; }
    bool isFieldFirstResponder() const override { return firstResponder_; }
    void resignFieldFirstResponder() override { resignFirstResponder(); }

protected:
    bool canAttachWithIME() override { return true; }
    bool canDetachWithIME() override { return true; }
    void didDetachWithIME() override;
    void insertText(const char* text, size_t length) override;
    void deleteBackward() override;
    void setMarkedText(const char* text, size_t length) override;
    const std::string& getContentText() override { return text_; }

private:
    // Ends the editing; closes the keyboard unless another field has taken it.
    void endEditing(bool closeKeyboard);
    // Keeps the box (and so this field) alive until the frame ends: delegates may remove it.
    void keepOwnerAlive();
    void refreshDisplay();

    EditBoxImplLinux* owner_ = nullptr; // owns this field
    Rect frame_;
    std::string text_;
    std::string marked_;
    std::string placeholder_;
    std::string fontName_;
    float fontSize_ = 12.0f;
    Color4B textColor_ = Color4B(255, 255, 255, 255);
    Color4B placeholderColor_ = Color4B(166, 166, 166, 255);
    KeyboardSettings settings_;
    bool hidden_ = true;
    bool firstResponder_ = false;

    Node* display_ = nullptr;               // retained
    ClippingRectangleNode* clip_ = nullptr; // child of display_
    Node* content_ = nullptr;               // child of clip_; scrolled to keep the caret seen
    Label* textLabel_ = nullptr;            // children of content_
    Label* markedLabel_ = nullptr;
    LayerColor* caret_ = nullptr;
    Size displaySize_;
};

} // namespace e2d::ui
