#pragma once

#include <string>

// The engine's application object. The game's application derives `Application`: `run` runs
// its launch handler, lays the view out and drives the main loop until the Director ends.
// Language and platform come from the environment and the device profile. Main thread only.

namespace e2d {

enum class LanguageType : int
{
    ENGLISH = 0,
    CHINESE = 1,
    FRENCH = 2,
    ITALIAN = 3,
    GERMAN = 4,
    SPANISH = 5,
    DUTCH = 6,
    RUSSIAN = 7,
    KOREAN = 8,
    JAPANESE = 9,
    HUNGARIAN = 10,
    PORTUGUESE = 11,
    ARABIC = 12,
    NORWEGIAN = 13,
    POLISH = 14,
    TURKISH = 15,
    UKRAINIAN = 16,
    ROMANIAN = 17,
    BULGARIAN = 18,
};

class ApplicationProtocol
{
public:
    enum class Platform : int
    {
        IPHONE = 4,
        IPAD = 5,
    };

    // Destroys the script engine manager and the autorelease pools.
    virtual ~ApplicationProtocol();

    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;
    virtual void setAnimationInterval(double seconds) = 0;
    virtual void initGLContextAttrs() {}
    virtual LanguageType getCurrentLanguage() = 0;
    virtual const char* getCurrentLanguageCode() = 0;
    virtual Platform getTargetPlatform() = 0;
    virtual bool openURL(const std::string& url) = 0;
};

class Application : public ApplicationProtocol
{
public:
    // Records this object as the shared application.
    Application();
    ~Application() override;

    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Null before construction and after destruction.
    static Application* getInstance();

    // The launch handler; when it agrees, a layout pass draws the first frame and the main loop
    // runs until the Director ends. SIGTERM, SIGINT and SIGHUP (unless ignored at start) end the
    // game from then on as closing its window does: the delegate's applicationWillTerminate runs
    // between two frames. Always 0.
    int run();

    void setAnimationInterval(double seconds) override;
    // From LANGUAGE, LC_ALL, LC_MESSAGES, LANG, the first set; "C", "POSIX" or nothing is English.
    LanguageType getCurrentLanguage() override;
    // The language code read as above ("zh", "fil"); overwritten by the next call.
    const char* getCurrentLanguageCode() override;
    Platform getTargetPlatform() override;
    // Opens an http, https or mailto URL with xdg-open (no shell); false, logged, for anything else
    // or when it cannot be started.
    bool openURL(const std::string& url) override;
    virtual void applicationScreenSizeChanged(int /*width*/, int /*height*/) {}

    // The language code of a locale identifier ("zh-Hans", "pt_BR.UTF-8"); "en" for C or empty.
    static std::string languageCodeOf(const std::string& locale);
    static LanguageType languageTypeOf(const std::string& code);
    // The locale identifier the environment gives.
    static std::string environmentLocale();
};

} // namespace e2d
