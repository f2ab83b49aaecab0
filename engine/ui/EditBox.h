#pragma once

#include "core/Color.h"
#include "core/IMEDelegate.h"
#include "ui/Widget.h"

#include <cstdint>
#include <string>

namespace e2d::ui {

class EditBox;
class EditBoxImpl;
class Scale9Sprite;

// Hears an edit box's editing. Not retained by the box.
class EditBoxDelegate
{
public:
    virtual ~EditBoxDelegate() = default;
    virtual void editBoxEditingDidBegin(EditBox* /*editBox*/) {}
    virtual void editBoxEditingDidEnd(EditBox* /*editBox*/) {}
    virtual void editBoxTextChanged(EditBox* /*editBox*/, const std::string& /*text*/) {}
    virtual void editBoxReturn(EditBox* editBox) = 0;
};

// A one-line text input: a stretched background and, while not edited, a label showing the text
// or the placeholder. The editing itself is the platform implementation's, which the box owns.
// It hears the keyboard's notifications and slides the view when the keyboard would cover it.
class EditBox : public Widget, public IMEDelegate
{
public:
    enum class InputMode : int32_t
    {
        ANY = 0,
        EMAIL_ADDRESS = 1,
        NUMERIC = 2,
        PHONE_NUMBER = 3,
        URL = 4,
        DECIMAL = 5,
        SINGLE_LINE = 6,
    };
    enum class InputFlag : int32_t
    {
        PASSWORD = 0,
        SENSITIVE = 1,
        INITIAL_CAPS_WORD = 2,
        INITIAL_CAPS_SENTENCE = 3,
        INITIAL_CAPS_ALL_CHARACTERS = 4,
    };
    enum class KeyboardReturnType : int32_t
    {
        DEFAULT = 0,
        DONE = 1,
        SEND = 2,
        SEARCH = 3,
        GO = 4,
    };

    // The box lies this far lower than it is drawn when the keyboard overlap is measured.
    static constexpr float kKeyboardMargin = 4.0f;
    // Seconds between the refreshes of the platform field's place.
    static constexpr float kPositionRefreshInterval = 0.1f;

    // Autoreleased; null when the widget cannot be set up. The background is retained.
    static EditBox* create(const Size& size, Scale9Sprite* background);
    ~EditBox() override;

    bool initWithSizeAndBackgroundSprite(const Size& size, Scale9Sprite* background);

    void setDelegate(EditBoxDelegate* delegate);
    EditBoxDelegate* getDelegate() const { return delegate_; }

    // A null text is logged and ignored.
    void setText(const char* text);
    // The text being edited or shown; "" without an implementation.
    const char* getText() const;
    void setPlaceHolder(const char* text);
    const std::string& getPlaceHolder() const { return placeHolder_; }
    // A null font name is logged and ignored.
    void setFont(const char* fontName, int fontSize);
    void setPlaceholderFont(const char* fontName, int fontSize);
    void setFontColor(const Color3B& color);
    void setPlaceholderFontColor(const Color3B& color);
    void setInputMode(InputMode mode);
    InputMode getInputMode() const { return inputMode_; }
    void setInputFlag(InputFlag flag);
    InputFlag getInputFlag() const { return inputFlag_; }
    // Only the implementation keeps it: the box's own field stays as it was.
    void setReturnType(KeyboardReturnType type);
    KeyboardReturnType getReturnType() const { return returnType_; }
    // In UTF-16 code units; negative: unlimited.
    void setMaxLength(int length);
    int getMaxLength() const { return maxLength_; }

    EditBoxImpl* getImpl() const { return impl_; }
    // How far the view was slid up at the last keyboard show that covered the box.
    float getAdjustHeight() const { return adjustHeight_; }

    std::string getDescription() const override;
    void setPosition(const Vec2& position) override;
    void setAnchorPoint(const Vec2& anchorPoint) override;
    void setContentSize(const Size& contentSize) override;
    void setVisible(bool visible) override;
    void onEnter() override;
    void onExit() override;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;

    // Keyboard notifications (the box never takes the keyboard itself).
    void keyboardWillShow(IMEKeyboardNotificationInfo& info) override;
    void keyboardDidShow(IMEKeyboardNotificationInfo& info) override;
    void keyboardWillHide(IMEKeyboardNotificationInfo& info) override;
    void keyboardDidHide(IMEKeyboardNotificationInfo& info) override;

protected:
    EditBox() = default;
    void adaptRenderers() override;
    void touchDownAction(Ref* sender, TouchEventType type);

private:
    EditBoxImpl* impl_ = nullptr;         // owned; deleted by the destructor
    EditBoxDelegate* delegate_ = nullptr; // not retained
    InputMode inputMode_ = InputMode::SINGLE_LINE;
    InputFlag inputFlag_ = InputFlag::INITIAL_CAPS_ALL_CHARACTERS;
    KeyboardReturnType returnType_ = KeyboardReturnType::DEFAULT;
    Scale9Sprite* background_ = nullptr; // a protected child
    std::string text_;
    std::string placeHolder_;
    std::string fontName_;
    std::string placeholderFontName_;
    int fontSize_ = -1;
    int placeholderFontSize_ = -1;
    Color4B colText_ = Color4B(255, 255, 255, 255);
    Color4B colPlaceHolder_ = Color4B(166, 166, 166, 255);
    int maxLength_ = 0;
    float adjustHeight_ = 0.0f;
    Size backgroundSize_; // the content size the background was last fitted to
};

} // namespace e2d::ui
