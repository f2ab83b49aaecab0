#pragma once

#include "ui/EditBoxImpl.h"

#include <cstddef>
#include <memory>
#include <string>

// The edit box's platform half on Linux: our own text field (over SDL text input) stands where
// the platform's would, kept over the box by the same position formula; two labels show the
// text or the placeholder while the field is hidden. Main thread only.

namespace e2d {
class Label;
class Scheduler;
} // namespace e2d

namespace e2d::ui {

class EditBoxTextField;

class EditBoxImplLinux : public EditBoxImpl
{
public:
    static constexpr int kLabelZOrder = 9999;
    // The inactive text is cut to the box width less this.
    static constexpr float kInactiveTextMargin = 10.0f;
    // The labels' left inset, where the open field draws its text too (EditBoxTextField::kInset).
    static constexpr float kLabelInset = 12.0f;

    explicit EditBoxImplLinux(EditBox* editBox);
    ~EditBoxImplLinux() override;

    bool initWithSize(const Size& size) override;
    void setFont(const char* fontName, int fontSize) override;
    void setFontColor(const Color4B& color) override;
    void setPlaceholderFont(const char* fontName, int fontSize) override;
    void setPlaceholderFontColor(const Color4B& color) override;
    void setInputMode(EditBox::InputMode inputMode) override;
    void setInputFlag(EditBox::InputFlag inputFlag) override;
    void setMaxLength(int maxLength) override { maxLength_ = maxLength; }
    int getMaxLength() override { return maxLength_; }
    void setReturnType(EditBox::KeyboardReturnType returnType) override;
    bool isEditing() override { return editState_; }
    void setText(const char* text) override;
    // The field's text without U+FFFC; valid until the next call.
    const char* getText() override;
    void setPlaceHolder(const char* text) override;
    void doAnimationWhenKeyboardMove(float duration, float distance) override;
    void openKeyboard() override;
    void closeKeyboard() override;
    void setPosition(const Vec2& position) override;
    void setVisible(bool visible) override;
    void setContentSize(const Size& size) override;
    void setAnchorPoint(const Vec2& anchorPoint) override;
    void updatePosition(float dt) override;
    void draw() override;
    void onEnter() override;
    void refreshInactiveText() override;
    void onEndEditing() override;

    // The text field's delegate side.
    void textFieldShouldBeginEditing(bool keyboardShown);
    // Lengths in UTF-16 code units: the text now, the part replaced, the replacement.
    bool shouldChangeCharacters(size_t currentLength, size_t replacedLength, size_t replacementLength) const;
    void textChanged();
    void textFieldShouldReturn();
    void textFieldShouldEndEditing();

    EditBoxTextField* getTextField() const { return field_.get(); }
    Label* getTextLabel() const { return textLabel_; }
    Label* getPlaceholderLabel() const { return placeholderLabel_; }

private:
    void adjustTextFieldPosition();
    void setInactiveText(const std::string& text);
    void cancelRepost();

    Label* textLabel_ = nullptr;        // child of the edit box
    Label* placeholderLabel_ = nullptr; // child of the edit box
    Size contentSize_;
    Vec2 position_;
    Vec2 anchorPoint_ = Vec2(0.5f, 0.5f);
    std::unique_ptr<EditBoxTextField> field_;
    int maxLength_ = -1;
    bool editState_ = false;
    std::string textWithoutObjects_;       // what getText hands out
    Scheduler* repostScheduler_ = nullptr; // retained while a keyboard repost waits on it
};

} // namespace e2d::ui
