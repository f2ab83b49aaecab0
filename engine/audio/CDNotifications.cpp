/*
 * Sends audio notifications as custom events, either at once or through the Scheduler for callers
 * on other threads.
 */
#include "audio/CDNotifications.h"

#include "core/Director.h"
#include "core/EventCustom.h"
#include "core/EventDispatcher.h"
#include "core/Scheduler.h"

#include <string>

const char* const kCDN_BadAlContext = "kCDN_BadAlContext";
const char* const kCDN_AsynchLoadComplete = "kCDN_AsynchLoadComplete";
const char* const kCDN_AudioManagerInitialised = "kCDN_AudioManagerInitialised";

namespace e2daudio
{

void postNotification(const char* name)
{
    e2d::EventCustom event(name);
    e2d::Director::getInstance()->getEventDispatcher()->dispatchEvent(&event);
}

void postNotificationOnMainThread(const char* name)
{
    // The closure owns a copy of the text, because it runs later, when the caller's pointer may be
    // gone.
    const std::string copy = name;
    e2d::Director::getInstance()->getScheduler()->performFunctionInMainThread(
        [copy]() { postNotification(copy.c_str()); });
}

} // namespace e2daudio
