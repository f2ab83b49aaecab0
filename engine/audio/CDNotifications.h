#pragma once

// The audio system's notifications are custom events of the Director's dispatcher.
extern const char* const kCDN_BadAlContext;
extern const char* const kCDN_AsynchLoadComplete;
extern const char* const kCDN_AudioManagerInitialised;

namespace e2daudio
{

// Dispatches the named custom event now; main thread only.
void postNotification(const char* name);
// Any thread: the event is dispatched on the main thread at the Scheduler's next update, since
// the dispatcher is not thread-safe.
void postNotificationOnMainThread(const char* name);

} // namespace e2daudio
