#pragma once

#include "platform/ApplicationDelegate.h"

#include <string>

// The platform half of the application: hears the window's focus, minimise, restore and close
// and carries them to the sound and the shared application, and starts the application on the
// GL view. Focus lost mutes the effects until focus comes back; the music plays on.
class AppController : public e2d::ApplicationDelegate
{
public:
    // Creates the view (a window, or an offscreen surface when headless), hands it to the
    // Director and runs the shared application until the Director ends. False when no view can
    // be made or the application refuses to launch.
    bool didFinishLaunching(bool headless);

    void applicationWillResignActive() override;
    void applicationDidBecomeActive() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    // A device always goes to the background before it ends: the background handling (and its
    // saving) runs first unless the application is in the background already, then the
    // Director ends.
    void applicationWillTerminate() override;

    bool isSeMuted() const { return seMuted_; }

private:
    bool seMuted_ = false;
    bool inBackground_ = false;
};
