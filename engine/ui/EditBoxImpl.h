#pragma once

#include "core/Color.h"
#include "math/Size.h"
#include "math/Vec2.h"
#include "ui/EditBox.h"

namespace e2d::ui {

// The platform half of an edit box: the field the text is typed into, the keyboard settings, the
// maximum length and the labels shown while the field is not edited. The edit box owns it.
class EditBoxImpl
{
public:
    explicit EditBoxImpl(EditBox* editBox) : editBox_(editBox) {}
    virtual ~EditBoxImpl() = default;

    EditBoxImpl(const EditBoxImpl&) = delete;
    EditBoxImpl& operator=(const EditBoxImpl&) = delete;

    virtual bool initWithSize(const Size& size) = 0;
    virtual void setFont(const char* fontName, int fontSize) = 0;
    virtual void setFontColor(const Color4B& color) = 0;
    virtual void setPlaceholderFont(const char* fontName, int fontSize) = 0;
    virtual void setPlaceholderFontColor(const Color4B& color) = 0;
    virtual void setInputMode(EditBox::InputMode inputMode) = 0;
    virtual void setInputFlag(EditBox::InputFlag inputFlag) = 0;
    virtual void setMaxLength(int maxLength) = 0;
    virtual int getMaxLength() = 0;
    virtual void setReturnType(EditBox::KeyboardReturnType returnType) = 0;
    virtual bool isEditing() = 0;
    virtual void setText(const char* text) = 0;
    // The current text, or null when there is none.
    virtual const char* getText() = 0;
    virtual void setPlaceHolder(const char* text) = 0;
    // distance in design units; negative: back to the view's resting place.
    virtual void doAnimationWhenKeyboardMove(float duration, float distance) = 0;
    virtual void openKeyboard() = 0;
    virtual void closeKeyboard() = 0;
    virtual void setPosition(const Vec2& position) = 0;
    virtual void setVisible(bool visible) = 0;
    virtual void setContentSize(const Size& size) = 0;
    virtual void setAnchorPoint(const Vec2& anchorPoint) = 0;
    virtual void updatePosition(float dt) = 0;
    virtual void draw() = 0;
    virtual void onEnter() = 0;
    virtual void refreshInactiveText() = 0;
    virtual void onEndEditing() = 0;

    void setDelegate(EditBoxDelegate* delegate) { delegate_ = delegate; }
    EditBoxDelegate* getDelegate() const { return delegate_; }
    EditBox* getEditBox() const { return editBox_; }

protected:
    EditBoxDelegate* delegate_ = nullptr; // not retained
    EditBox* editBox_ = nullptr;          // the owner
};

// The platform's implementation for an edit box; never null but for a failed allocation.
EditBoxImpl* createEditBoxImpl(EditBox* editBox);

} // namespace e2d::ui
