#pragma once

// The window's life-cycle events as the platform application delegate hears them: focus,
// minimise, restore and close. The default one forwards background and foreground to the shared
// Application and ends the Director on close; the game's controller replaces it. Main thread only.

namespace e2d {

class ApplicationDelegate
{
public:
    virtual ~ApplicationDelegate() = default;

    // Focus lost / regained.
    virtual void applicationWillResignActive() {}
    virtual void applicationDidBecomeActive() {}
    // Minimised / restored.
    virtual void applicationDidEnterBackground();
    virtual void applicationWillEnterForeground();
    // The window was closed.
    virtual void applicationWillTerminate();

    // The delegate in force: the default one unless replaced. Not owned; null restores the
    // default.
    static ApplicationDelegate* get();
    static void set(ApplicationDelegate* delegate);
};

} // namespace e2d
