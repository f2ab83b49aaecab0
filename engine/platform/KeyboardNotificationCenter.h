#pragma once

#include "math/Rect.h"

#include <functional>
#include <optional>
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

// What a text field asks of the keyboard: its layout, secure entry, correction, capitals and
// the label of its return key.
struct KeyboardSettings
{
    enum class Type
    {
        DEFAULT,
        EMAIL_ADDRESS,
        DECIMAL_PAD,
        PHONE_PAD,
        URL,
    };
    enum class Capitalization
    {
        NONE,
        WORDS,
        SENTENCES,
        ALL_CHARACTERS,
    };
    enum class ReturnKey
    {
        DEFAULT,
        DONE,
        SEND,
        SEARCH,
        GO,
    };
    Type type = Type::DEFAULT;
    bool secureTextEntry = false;
    bool autocorrection = true;
    Capitalization capitalization = Capitalization::SENTENCES;
    ReturnKey returnKey = ReturnKey::DEFAULT;

    bool operator==(const KeyboardSettings& other) const
    {
        return type == other.type && secureTextEntry == other.secureTextEntry &&
               autocorrection == other.autocorrection && capitalization == other.capitalization &&
               returnKey == other.returnKey;
    }
    bool operator!=(const KeyboardSettings& other) const { return !(*this == other); }
};

// The on-screen keyboard stand-in: it covers the bottom 216/480 of the view (or a frame set by
// `setFrame`) and slides in and out in 0.25 s; showing and hiding post the will and did
// notifications at once. It records every show and hide with the settings it showed with.
class SoftKeyboard
{
public:
    static constexpr float kHeightRatio = 216.0f / 480.0f;
    static constexpr double kAnimationDuration = 0.25;

    struct Record
    {
        bool open = false; // false: a hide
        KeyboardSettings settings;
    };

    // viewWidth and viewHeight in points. Showing a shown keyboard (or hiding a hidden one)
    // posts nothing.
    static void show(float viewWidth, float viewHeight);
    static void hide(float viewWidth, float viewHeight);
    static bool isShown();
    // The settings of the field taking the keyboard; a shown keyboard changes to them at once.
    static void setSettings(const KeyboardSettings& settings);
    static const KeyboardSettings& getSettings();
    // The shown keyboard's frame in the view's points (origin top left); none: the default.
    static void setFrame(const std::optional<Rect>& frame);
    static const std::vector<Record>& getRecords();
    // Forgets the state, the records, the settings and the frame (tests).
    static void reset();
};

} // namespace e2d
