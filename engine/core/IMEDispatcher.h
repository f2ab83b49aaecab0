#pragma once

#include "core/IMEDelegate.h"

#include <cstddef>
#include <vector>

namespace e2d
{

// Hands on-screen keyboard input to the one attached delegate, and keyboard show/hide
// notifications to every delegate, newest first. Main thread only. Delegates are not owned.
class IMEDispatcher
{
public:
    static IMEDispatcher* getInstance();

    IMEDispatcher(const IMEDispatcher&) = delete;
    IMEDispatcher& operator=(const IMEDispatcher&) = delete;

    // Puts a new delegate at the front of the list.
    void addDelegate(IMEDelegate* delegate);
    // Forgets a delegate; when it was attached, nothing is attached afterwards and nobody is told.
    void removeDelegate(IMEDelegate* delegate);

    // The attached delegate must agree to detach and the new one to attach.
    bool attachDelegateWithIME(IMEDelegate* delegate);
    bool detachDelegateWithIME(IMEDelegate* delegate);

    // text need not be null-terminated; length in bytes. Empty text reaches nobody.
    void dispatchInsertText(const char* text, size_t length);
    void dispatchDeleteBackward();
    // The composition to the attached delegate; an empty one (length 0) tells it was dropped.
    void dispatchMarkedText(const char* text, size_t length);

    void dispatchKeyboardWillShow(IMEKeyboardNotificationInfo& info);
    void dispatchKeyboardDidShow(IMEKeyboardNotificationInfo& info);
    void dispatchKeyboardWillHide(IMEKeyboardNotificationInfo& info);
    void dispatchKeyboardDidHide(IMEKeyboardNotificationInfo& info);

private:
    IMEDispatcher() = default;
    ~IMEDispatcher() = default;

    bool isRegistered(const IMEDelegate* delegate) const;
    void notifyAll(void (IMEDelegate::*notification)(IMEKeyboardNotificationInfo&), IMEKeyboardNotificationInfo& info);

    std::vector<IMEDelegate*> delegates_; // not owned; newest first
    IMEDelegate* attached_ = nullptr;     // not owned; always one of delegates_
};

} // namespace e2d
