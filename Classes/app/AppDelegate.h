#pragma once

#include "platform/Application.h"

// The game's application object: the launch handler (display settings, the splash scene, the
// platform services) and the background and foreground handling. The program makes exactly one.
class AppDelegate : public e2d::Application
{
public:
    AppDelegate() = default;
    ~AppDelegate() override = default;

    // RGBA8 colour, 24-bit depth, 8-bit stencil.
    void initGLContextAttrs() override;
    bool applicationDidFinishLaunching() override;
    // Stops the frame loop, pauses the sound, tells the running scene and, once the opening
    // tutorial is done, saves, schedules the notifications and saves again with force.
    void applicationDidEnterBackground() override;
    // Starts the frame loop; the rest runs only after a stay in the background.
    void applicationWillEnterForeground() override;

    bool getHasEnteredBackground() const { return hasEnteredBackground; }

private:
    bool hasEnteredBackground = false;
};
