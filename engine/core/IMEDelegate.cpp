/*
 * Keeps a delegate registered with the shared dispatcher from construction to destruction, and
 * supplies defaults that ignore input and keyboard notices.
 */
#include "core/IMEDelegate.h"

#include "core/IMEDispatcher.h"

namespace e2d
{

IMEDelegate::IMEDelegate()
{
    IMEDispatcher::getInstance()->addDelegate(this);
}

IMEDelegate::~IMEDelegate()
{
    // Also gives up the keyboard if held, without a call to didDetachWithIME: the derived part is
    // already destroyed.
    IMEDispatcher::getInstance()->removeDelegate(this);
}

bool IMEDelegate::attachWithIME()
{
    return IMEDispatcher::getInstance()->attachDelegateWithIME(this);
}

bool IMEDelegate::detachWithIME()
{
    return IMEDispatcher::getInstance()->detachDelegateWithIME(this);
}

void IMEDelegate::insertText(const char*, size_t) {}

const std::string& IMEDelegate::getContentText()
{
    // Static because the returned reference must outlive the call.
    static const std::string kEmpty;
    return kEmpty;
}

void IMEDelegate::keyboardWillShow(IMEKeyboardNotificationInfo&) {}
void IMEDelegate::keyboardDidShow(IMEKeyboardNotificationInfo&) {}
void IMEDelegate::keyboardWillHide(IMEKeyboardNotificationInfo&) {}
void IMEDelegate::keyboardDidHide(IMEKeyboardNotificationInfo&) {}

} // namespace e2d
