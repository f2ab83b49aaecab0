#pragma once

#include "math/Rect.h"

#include <cstddef>
#include <string>

namespace e2d
{

// One keyboard show/hide notification, in the engine's view coordinates.
struct IMEKeyboardNotificationInfo
{
    Rect begin;            // the keyboard before the animation
    Rect end;              // the keyboard after it
    float duration = 0.0f; // seconds of the animation
};

// Something that can take text from the on-screen keyboard. Used as a second base class; it
// registers itself with the text input dispatcher for its whole life.
class IMEDelegate
{
public:
    virtual ~IMEDelegate();

    IMEDelegate(const IMEDelegate&) = delete;
    IMEDelegate& operator=(const IMEDelegate&) = delete;

    // Ask the dispatcher to give this delegate the keyboard, or to take it back.
    virtual bool attachWithIME();
    virtual bool detachWithIME();

protected:
    friend class IMEDispatcher;

    IMEDelegate();

    virtual bool canAttachWithIME() { return false; }
    virtual void didAttachWithIME() {}
    virtual bool canDetachWithIME() { return false; }
    virtual void didDetachWithIME() {}

    // text is not null-terminated; length in bytes.
    virtual void insertText(const char* text, size_t length);
    virtual void deleteBackward() {}
    // The keyboard's composition (marked text), not yet committed; empty when it was dropped.
    // text is not null-terminated; length in bytes.
    virtual void setMarkedText(const char* /*text*/, size_t /*length*/) {}
    virtual const std::string& getContentText();

    virtual void keyboardWillShow(IMEKeyboardNotificationInfo& info);
    virtual void keyboardDidShow(IMEKeyboardNotificationInfo& info);
    virtual void keyboardWillHide(IMEKeyboardNotificationInfo& info);
    virtual void keyboardDidHide(IMEKeyboardNotificationInfo& info);
};

} // namespace e2d
