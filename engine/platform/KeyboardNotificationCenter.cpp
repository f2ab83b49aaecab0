#include "platform/KeyboardNotificationCenter.h"

#include <algorithm>

namespace e2d {
namespace {

bool gKeyboardShown = false;

} // namespace

KeyboardNotificationCenter* KeyboardNotificationCenter::getInstance()
{
    static KeyboardNotificationCenter center;
    return &center;
}

void KeyboardNotificationCenter::addObserver(const void* observer, Handler handler)
{
    for (Entry& entry : observers_)
    {
        if (entry.observer == observer)
        {
            entry.handler = std::move(handler);
            return;
        }
    }
    observers_.push_back(Entry{observer, std::move(handler)});
}

void KeyboardNotificationCenter::removeObserver(const void* observer)
{
    observers_.erase(std::remove_if(observers_.begin(), observers_.end(),
                                    [observer](const Entry& entry) { return entry.observer == observer; }),
                     observers_.end());
}

void KeyboardNotificationCenter::post(const KeyboardNotification& notification)
{
    // A handler may register or remove observers: walk a copy.
    const std::vector<Entry> observers = observers_;
    for (const Entry& entry : observers)
    {
        if (entry.handler)
            entry.handler(notification);
    }
}

void SoftKeyboard::show(float viewWidth, float viewHeight)
{
    if (gKeyboardShown)
        return;
    gKeyboardShown = true;
    const float height = viewHeight * kHeightRatio;
    KeyboardNotification notification;
    notification.beginFrame = Rect(0, viewHeight, viewWidth, height);
    notification.endFrame = Rect(0, viewHeight - height, viewWidth, height);
    notification.duration = kAnimationDuration;
    notification.name = KeyboardNotification::Name::WILL_SHOW;
    KeyboardNotificationCenter::getInstance()->post(notification);
    notification.name = KeyboardNotification::Name::DID_SHOW;
    KeyboardNotificationCenter::getInstance()->post(notification);
}

void SoftKeyboard::hide(float viewWidth, float viewHeight)
{
    if (!gKeyboardShown)
        return;
    gKeyboardShown = false;
    const float height = viewHeight * kHeightRatio;
    KeyboardNotification notification;
    notification.beginFrame = Rect(0, viewHeight - height, viewWidth, height);
    notification.endFrame = Rect(0, viewHeight, viewWidth, height);
    notification.duration = kAnimationDuration;
    notification.name = KeyboardNotification::Name::WILL_HIDE;
    KeyboardNotificationCenter::getInstance()->post(notification);
    notification.name = KeyboardNotification::Name::DID_HIDE;
    KeyboardNotificationCenter::getInstance()->post(notification);
}

bool SoftKeyboard::isShown()
{
    return gKeyboardShown;
}

void SoftKeyboard::reset()
{
    gKeyboardShown = false;
}

} // namespace e2d
