#pragma once

#include "math/Rect.h"

#include <functional>
#include <vector>

// Where the on-screen keyboard stand-in posts its show and hide notifications and the GL view
// hears them. An observer is registered at most once, however often it asks. Main thread only.

namespace e2d {

struct KeyboardNotification
{
    enum class Name
    {
        WILL_SHOW,
        DID_SHOW,
        WILL_HIDE,
        DID_HIDE,
    };
    Name name = Name::WILL_SHOW;
    // The keyboard's frame before and after its animation, in the view's points (origin top left).
    Rect beginFrame;
    Rect endFrame;
    double duration = 0.0;
};

class KeyboardNotificationCenter
{
public:
    using Handler = std::function<void(const KeyboardNotification&)>;

    static KeyboardNotificationCenter* getInstance();

    // A second registration of the same observer replaces its handler.
    void addObserver(const void* observer, Handler handler);
    void removeObserver(const void* observer);
    // Every observer hears it, in registration order.
    void post(const KeyboardNotification& notification);
    size_t observerCount() const { return observers_.size(); }

private:
    struct Entry
    {
        const void* observer;
        Handler handler;
    };
    std::vector<Entry> observers_;
};

// The on-screen keyboard stand-in: it covers the bottom 216/480 of the view and slides in and
// out in 0.25 s; showing and hiding post the will and did notifications at once.
class SoftKeyboard
{
public:
    static constexpr float kHeightRatio = 216.0f / 480.0f;
    static constexpr double kAnimationDuration = 0.25;

    // viewWidth and viewHeight in points. Showing a shown keyboard (or hiding a hidden one)
    // posts nothing.
    static void show(float viewWidth, float viewHeight);
    static void hide(float viewWidth, float viewHeight);
    static bool isShown();
    // Forgets the state (tests).
    static void reset();
};

} // namespace e2d
