/*
 * Holds the process-wide audio session state and fans its events out. Interruptions go to the
 * delegate first and then to the interruption observers, while a change of the application from
 * inactive to active goes to a second observer list. Both lists are maps keyed by tokens from one
 * rising counter, so observers are called in the order they were added.
 */
#include "audio/AudioSession.h"

#include <vector>

namespace e2daudio
{

const char* const AudioSession::kCategoryAmbient = "Ambient";
const char* const AudioSession::kCategorySoloAmbient = "SoloAmbient";
const char* const AudioSession::kCategoryPlayback = "Playback";
const char* const AudioSession::kCategoryPlayAndRecord = "PlayAndRecord";

AudioSession* AudioSession::sharedInstance()
{
    static AudioSession session;
    return &session;
}

void AudioSession::reset()
{
    *this = AudioSession();
}

// An empty name is refused and the previous category stays.
bool AudioSession::setCategory(const std::string& category)
{
    if (category.empty())
        return false;
    category_ = category;
    return true;
}

bool AudioSession::setActive(bool active)
{
    // Refused attempts count too; on refusal active_ keeps its old value.
    ++activationAttempts_;
    if (activationHandler_ && !activationHandler_(active))
        return false;
    active_ = active;
    return true;
}

int AudioSession::addInterruptionObserver(InterruptionObserver observer)
{
    const int token = nextToken_++;
    interruptionObservers_[token] = std::move(observer);
    return token;
}

void AudioSession::removeInterruptionObserver(int token)
{
    interruptionObservers_.erase(token);
}

void AudioSession::notify(InterruptionType type)
{
    // Observers may remove themselves while they are told.
    std::vector<InterruptionObserver> observers;
    for (const auto& entry : interruptionObservers_)
        observers.push_back(entry.second);
    for (const InterruptionObserver& observer : observers)
        observer(type);
}

void AudioSession::beginInterruption()
{
    if (delegate_)
        delegate_->beginInterruption();
    notify(InterruptionType::Began);
}

void AudioSession::endInterruption()
{
    if (delegate_)
        delegate_->endInterruption();
    notify(InterruptionType::Ended);
}

void AudioSession::setApplicationActive(bool active)
{
    // Only the step from inactive to active counts: setting true twice tells the observers once.
    // applicationActive_ starts true, so a first call with true tells nobody.
    const bool becameActive = active && !applicationActive_;
    // Stored before the observers run, so isApplicationActive() already answers true inside them.
    applicationActive_ = active;
    if (!becameActive)
        return;
    std::vector<std::function<void()>> observers;
    for (const auto& entry : activeObservers_)
        observers.push_back(entry.second);
    for (const auto& observer : observers)
        observer();
}

int AudioSession::addDidBecomeActiveObserver(std::function<void()> observer)
{
    const int token = nextToken_++;
    activeObservers_[token] = std::move(observer);
    return token;
}

void AudioSession::removeDidBecomeActiveObserver(int token)
{
    activeObservers_.erase(token);
}

} // namespace e2daudio
