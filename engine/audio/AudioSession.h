#pragma once

#include <functional>
#include <map>
#include <string>

namespace e2daudio
{

// Hears the session's interruptions (the audio manager).
class AudioSessionDelegate
{
public:
    virtual ~AudioSessionDelegate() = default;
    virtual void beginInterruption() = 0;
    virtual void endInterruption() = 0;
};

// Our stand-in for the device's audio session: it keeps the category and the active flag,
// answers the other-audio and route questions, and passes interruptions and the application's
// activity on. Nothing outside the process interrupts it here; tests and the platform layer
// drive it through the calls below. Main thread only.
class AudioSession
{
public:
    static const char* const kCategoryAmbient;
    static const char* const kCategorySoloAmbient;
    static const char* const kCategoryPlayback;
    static const char* const kCategoryPlayAndRecord;

    enum class InterruptionType
    {
        Began,
        Ended,
    };
    using InterruptionObserver = std::function<void(InterruptionType)>;
    using ActivationHandler = std::function<bool(bool active)>;

    static AudioSession* sharedInstance();
    // Back to the state of a fresh session; observers, delegate and hooks dropped.
    void reset();

    [[nodiscard]] bool setCategory(const std::string& category);
    const std::string& category() const { return category_; }
    // Asks the activation handler when one is set (tests make activation fail with it).
    [[nodiscard]] bool setActive(bool active);
    bool isActive() const { return active_; }
    int activationAttempts() const { return activationAttempts_; }
    void setActivationHandler(ActivationHandler handler) { activationHandler_ = std::move(handler); }

    // Whether another application plays audio; never, unless set.
    bool isOtherAudioPlaying() const { return otherAudioPlaying_; }
    void setOtherAudioPlaying(bool playing) { otherAudioPlaying_ = playing; }
    // The output route: "Speaker" unless set.
    const std::string& currentRoute() const { return route_; }
    void setCurrentRoute(const std::string& route) { route_ = route; }

    // Not retained.
    void setDelegate(AudioSessionDelegate* delegate) { delegate_ = delegate; }
    AudioSessionDelegate* delegate() const { return delegate_; }
    int addInterruptionObserver(InterruptionObserver observer);
    void removeInterruptionObserver(int token);
    // Tell the delegate and every observer.
    void beginInterruption();
    void endInterruption();

    bool isApplicationActive() const { return applicationActive_; }
    // Becoming active tells the did-become-active observers.
    void setApplicationActive(bool active);
    int addDidBecomeActiveObserver(std::function<void()> observer);
    void removeDidBecomeActiveObserver(int token);

private:
    AudioSession() = default;
    void notify(InterruptionType type);

    std::string category_;
    bool active_ = false;
    int activationAttempts_ = 0;
    ActivationHandler activationHandler_;
    bool otherAudioPlaying_ = false;
    std::string route_ = "Speaker";
    AudioSessionDelegate* delegate_ = nullptr;
    std::map<int, InterruptionObserver> interruptionObservers_;
    std::map<int, std::function<void()>> activeObservers_;
    int nextToken_ = 1;
    bool applicationActive_ = true;
};

} // namespace e2daudio
