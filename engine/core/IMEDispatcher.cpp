#include "core/IMEDispatcher.h"

#include <algorithm>

namespace e2d
{

IMEDispatcher* IMEDispatcher::getInstance()
{
    // Never destroyed: a delegate owned by another static may unregister after any exit-time
    // destruction of ours would have run.
    static IMEDispatcher* instance = new IMEDispatcher();
    return instance;
}

bool IMEDispatcher::isRegistered(const IMEDelegate* delegate) const
{
    return std::find(delegates_.begin(), delegates_.end(), delegate) != delegates_.end();
}

void IMEDispatcher::addDelegate(IMEDelegate* delegate)
{
    if (!delegate || isRegistered(delegate))
        return;
    delegates_.insert(delegates_.begin(), delegate);
}

void IMEDispatcher::removeDelegate(IMEDelegate* delegate)
{
    auto found = std::find(delegates_.begin(), delegates_.end(), delegate);
    if (!delegate || found == delegates_.end())
        return;
    if (attached_ == delegate)
        attached_ = nullptr;
    delegates_.erase(found);
}

bool IMEDispatcher::attachDelegateWithIME(IMEDelegate* delegate)
{
    if (!delegate || !isRegistered(delegate))
        return false;

    if (IMEDelegate* previous = attached_)
    {
        // previous may be delegate itself: it detaches and attaches again.
        if (!previous->canDetachWithIME() || !delegate->canAttachWithIME())
            return false;
        attached_ = nullptr;
        previous->didDetachWithIME();
        // NOTE: the detaching delegate may have destroyed the new one.
        if (!isRegistered(delegate))
            return false;
    }
    else if (!delegate->canAttachWithIME())
    {
        return false;
    }

    attached_ = delegate;
    delegate->didAttachWithIME();
    return true;
}

bool IMEDispatcher::detachDelegateWithIME(IMEDelegate* delegate)
{
    if (!delegate || attached_ != delegate || !delegate->canDetachWithIME())
        return false;
    attached_ = nullptr;
    delegate->didDetachWithIME();
    return true;
}

void IMEDispatcher::dispatchInsertText(const char* text, size_t length)
{
    if (!text || length == 0 || !attached_)
        return;
    attached_->insertText(text, length);
}

void IMEDispatcher::dispatchDeleteBackward()
{
    if (attached_)
        attached_->deleteBackward();
}

void IMEDispatcher::dispatchMarkedText(const char* text, size_t length)
{
    if (attached_)
        attached_->setMarkedText(text ? text : "", text ? length : 0);
}

void IMEDispatcher::notifyAll(void (IMEDelegate::*notification)(IMEKeyboardNotificationInfo&),
                              IMEKeyboardNotificationInfo& info)
{
    // A delegate may create or destroy delegates while it is told: walk a copy, and skip the
    // ones that are gone by their turn.
    const std::vector<IMEDelegate*> delegates = delegates_;
    for (IMEDelegate* delegate : delegates)
    {
        if (isRegistered(delegate))
            (delegate->*notification)(info);
    }
}

void IMEDispatcher::dispatchKeyboardWillShow(IMEKeyboardNotificationInfo& info)
{
    notifyAll(&IMEDelegate::keyboardWillShow, info);
}

void IMEDispatcher::dispatchKeyboardDidShow(IMEKeyboardNotificationInfo& info)
{
    notifyAll(&IMEDelegate::keyboardDidShow, info);
}

void IMEDispatcher::dispatchKeyboardWillHide(IMEKeyboardNotificationInfo& info)
{
    notifyAll(&IMEDelegate::keyboardWillHide, info);
}

void IMEDispatcher::dispatchKeyboardDidHide(IMEKeyboardNotificationInfo& info)
{
    notifyAll(&IMEDelegate::keyboardDidHide, info);
}

} // namespace e2d
