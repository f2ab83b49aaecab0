#include "platform/Application.h"

#include "core/AutoreleasePool.h"
#include "core/Director.h"
#include "core/Log.h"
#include "core/ScriptEngineManager.h"
#include "platform/DeviceProfile.h"
#include "platform/E2DDirectorCaller.h"
#include "platform/ApplicationDelegate.h"
#include "platform/E2DEAGLView.h"
#include "platform/GLView.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

extern char** environ;

namespace e2d {
namespace {

Application* gSharedApplication = nullptr;
// The termination signal received, 0 for none; set by the handler, read by the main loop.
volatile std::sig_atomic_t gTerminationSignal = 0;

void onTerminationSignal(int signal)
{
    gTerminationSignal = signal;
}

// A logout, a shutdown, Ctrl+C or a closed terminal end the game as closing its window does.
// A signal ignored when the program started (nohup, a background job) stays ignored.
void catchTerminationSignals()
{
    gTerminationSignal = 0;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
    {
        struct sigaction current = {};
        if (sigaction(signal, nullptr, &current) != 0 || current.sa_handler == SIG_IGN)
            continue;
        struct sigaction action = {};
        action.sa_handler = onTerminationSignal;
        sigemptyset(&action.sa_mask);
        // Restarted: a write the save is in the middle of goes on.
        action.sa_flags = SA_RESTART;
        sigaction(signal, &action, nullptr);
    }
}
// Long enough for any language subtag (at most 8 letters) and its terminator.
char gLanguageCode[9] = {};

struct LanguageEntry
{
    const char* code;
    LanguageType type;
};

constexpr LanguageEntry kLanguages[] = {
    {"zh", LanguageType::CHINESE},    {"en", LanguageType::ENGLISH},   {"fr", LanguageType::FRENCH},
    {"it", LanguageType::ITALIAN},    {"de", LanguageType::GERMAN},    {"es", LanguageType::SPANISH},
    {"nl", LanguageType::DUTCH},      {"ru", LanguageType::RUSSIAN},   {"ko", LanguageType::KOREAN},
    {"ja", LanguageType::JAPANESE},   {"hu", LanguageType::HUNGARIAN}, {"pt", LanguageType::PORTUGUESE},
    {"ar", LanguageType::ARABIC},     {"nb", LanguageType::NORWEGIAN}, {"pl", LanguageType::POLISH},
    {"tr", LanguageType::TURKISH},    {"uk", LanguageType::UKRAINIAN}, {"ro", LanguageType::ROMANIAN},
    {"bg", LanguageType::BULGARIAN},
};

bool startsWithIgnoringCase(const std::string& text, const char* prefix)
{
    const size_t length = std::strlen(prefix);
    if (text.size() < length)
        return false;
    for (size_t i = 0; i < length; ++i)
    {
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i])
            return false;
    }
    return true;
}

} // namespace

ApplicationProtocol::~ApplicationProtocol()
{
    ScriptEngineManager::destroyInstance();
    PoolManager::destroyInstance();
}

Application::Application()
{
    gSharedApplication = this;
}

Application::~Application()
{
    if (gSharedApplication == this)
        gSharedApplication = nullptr;
}

Application* Application::getInstance()
{
    return gSharedApplication;
}

int Application::run()
{
    catchTerminationSignals();
    if (!applicationDidFinishLaunching())
        return 0;
    // The first show lays the view out, which draws a frame.
    if (GLView* glView = Director::getInstance()->getOpenGLView())
    {
        if (E2DEAGLView* view = glView->getEAGLView())
            view->layoutIfNeeded();
    }
    E2DDirectorCaller::sharedDirectorCaller()->startMainLoop();
    // A tick at a time, so a termination signal is taken between two frames, where a closed
    // window is; a second one while the game ends changes nothing.
    bool terminating = false;
    while (E2DDirectorCaller::runMainLoop(1) == 1)
    {
        if (gTerminationSignal != 0 && !terminating)
        {
            terminating = true;
            logInfo("Application: signal %d: the game ends as when its window closes",
                    static_cast<int>(gTerminationSignal));
            ApplicationDelegate::get()->applicationWillTerminate();
            // The player's wait ends here: the save is written and the loop stops at its next
            // tick; what follows is the process's own teardown.
            logInfo("Application: signal %d: the game's closing work is done", static_cast<int>(gTerminationSignal));
        }
    }
    // A Director ended in the layout's frame leaves that frame's objects autoreleased (the view
    // among them); they go now, while the services they leave on their way out still exist.
    PoolManager::getInstance()->getCurrentPool()->clear();
    return 0;
}

void Application::setAnimationInterval(double seconds)
{
    E2DDirectorCaller::sharedDirectorCaller()->setAnimationInterval(seconds);
}

std::string Application::environmentLocale()
{
    // LANGUAGE is a colon-separated list of preferences; the first counts.
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"})
    {
        const char* value = std::getenv(name);
        if (!value || !*value)
            continue;
        std::string text(value);
        if (std::strcmp(name, "LANGUAGE") == 0)
            text = text.substr(0, text.find(':'));
        if (!text.empty())
            return text;
    }
    return std::string();
}

std::string Application::languageCodeOf(const std::string& locale)
{
    if (locale.empty() || locale == "C" || locale == "POSIX" || startsWithIgnoringCase(locale, "c."))
        return "en";
    const size_t end = locale.find_first_of("-_.@");
    std::string code = locale.substr(0, end);
    for (char& c : code)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return code.empty() ? "en" : code;
}

LanguageType Application::languageTypeOf(const std::string& code)
{
    for (const LanguageEntry& entry : kLanguages)
    {
        if (code == entry.code)
            return entry.type;
    }
    return LanguageType::ENGLISH;
}

LanguageType Application::getCurrentLanguage()
{
    return languageTypeOf(languageCodeOf(environmentLocale()));
}

const char* Application::getCurrentLanguageCode()
{
    // NOTE: three-letter codes ("fil") are kept whole; the buffer holds any language subtag.
    const std::string code = languageCodeOf(environmentLocale());
    const size_t length = std::min(code.size(), sizeof(gLanguageCode) - 1);
    std::memcpy(gLanguageCode, code.data(), length);
    gLanguageCode[length] = '\0';
    return gLanguageCode;
}

ApplicationProtocol::Platform Application::getTargetPlatform()
{
    return deviceProfile().idiom == DeviceProfile::Idiom::PAD ? Platform::IPAD : Platform::IPHONE;
}

bool Application::openURL(const std::string& url)
{
    // Only web pages and mail are opened, and never through a shell: the URL is one argument.
    if (!startsWithIgnoringCase(url, "http://") && !startsWithIgnoringCase(url, "https://") &&
        !startsWithIgnoringCase(url, "mailto:"))
    {
        log("Application: openURL: refused a URL that is not http, https or mailto");
        return false;
    }
    if (url.find('\0') != std::string::npos)
        return false;
    std::vector<char> program(std::begin("xdg-open"), std::end("xdg-open"));
    std::vector<char> argument(url.begin(), url.end());
    argument.push_back('\0');
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    const int result = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ);
    if (result != 0)
    {
        log("Application: openURL: xdg-open could not be started (error %d)", result);
        return false;
    }
    // The opener may outlive this call (it can wait for the browser); reap it off the main thread.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return true;
}

} // namespace e2d
