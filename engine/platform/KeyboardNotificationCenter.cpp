/*
 * Keeps the state of a simulated on-screen keyboard and tells observers when it appears or goes
 * away. Showing or hiding flips the shared flag, records the settings, works out the two frames
 * and posts the will and did notifications through the single centre, all before returning. The
 * flag, settings, frame and records are file-wide, so they outlast a view until reset.
 */
#include "platform/KeyboardNotificationCenter.h"

#include <algorithm>

namespace e2d {
namespace {

bool gKeyboardShown = false;
KeyboardSettings gSettings;
std::optional<Rect> gFrame;
std::vector<SoftKeyboard::Record> gRecords;

// The shown keyboard's frame and the one it slides in from (just below the view).
void keyboardFrames(float viewWidth, float viewHeight, Rect& shown, Rect& hidden)
{
    // By default, a view of 320 x 480 gives a height of 216, a shown frame at y 264 and a hidden
    // one at y 480. A frame that was set is used as it is, and only its y changes for the hidden
    // one.
    if (gFrame)
        shown = *gFrame;
    else
    {
        const float height = viewHeight * SoftKeyboard::kHeightRatio;
        shown = Rect(0, viewHeight - height, viewWidth, height);
    }
    hidden = shown;
    hidden.origin.y = viewHeight;
}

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
            // The entry keeps its place, so replacing a handler does not change the order of
            // notification.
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
    // An observer removed during this walk is still called from the copy, so what its handler uses
    // must live until the post ends. One added meanwhile hears only later posts.
    for (const Entry& entry : observers)
    {
        // Calling an empty std::function would throw.
        if (entry.handler)
            entry.handler(notification);
    }
}

void SoftKeyboard::show(float viewWidth, float viewHeight)
{
    if (gKeyboardShown)
        return;
    // Set before posting, so a handler sees the new state and its own call to show returns at once
    // instead of recursing.
    gKeyboardShown = true;
    gRecords.push_back(Record{true, gSettings});
    KeyboardNotification notification;
    keyboardFrames(viewWidth, viewHeight, notification.endFrame, notification.beginFrame);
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
    gRecords.push_back(Record{false, gSettings});
    KeyboardNotification notification;
    // The outputs are swapped compared with show: the keyboard starts at the shown frame and ends
    // below the view.
    keyboardFrames(viewWidth, viewHeight, notification.beginFrame, notification.endFrame);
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

void SoftKeyboard::setSettings(const KeyboardSettings& settings)
{
    gSettings = settings;
}

const KeyboardSettings& SoftKeyboard::getSettings()
{
    return gSettings;
}

void SoftKeyboard::setFrame(const std::optional<Rect>& frame)
{
    gFrame = frame;
}

const std::vector<SoftKeyboard::Record>& SoftKeyboard::getRecords()
{
    // This is the live list, not a copy: later shows and hides append to it and reset empties it.
    return gRecords;
}

void SoftKeyboard::reset()
{
    // Nothing is posted even if the keyboard was shown, and the observers stay registered.
    gKeyboardShown = false;
    gSettings = KeyboardSettings();
    gFrame.reset();
    gRecords.clear();
}

} // namespace e2d
