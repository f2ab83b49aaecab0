#pragma once

#include "core/Ref.h"
#include "math/Rect.h"
#include "math/Size.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

namespace e2d
{

// What the console's commands reach outside themselves: the Director, its Scheduler, GL view,
// texture cache and the file utilities. The Director supplies the real one; without a host those
// commands send only what they can.
class ConsoleHost
{
public:
    virtual ~ConsoleHost() = default;

    // The Scheduler's hand-off to the main thread.
    virtual void performFunctionInMainThread(std::function<void()> function) = 0;

    virtual void pause() = 0;
    virtual void resume() = 0;
    virtual void stopAnimation() = 0;
    virtual void startAnimation() = 0;
    virtual void end() = 0;
    virtual bool isDisplayStats() = 0;
    virtual void setDisplayStats(bool displayStats) = 0;
    // "2d", "3d", "custom" or "unknown".
    virtual std::string getProjectionName() = 0;
    virtual void setProjection3D(bool use3D) = 0;
    virtual Size getWinSize() = 0;
    virtual Size getWinSizeInPixels() = 0;

    virtual Size getDesignResolutionSize() = 0;
    virtual int getResolutionPolicy() = 0;
    virtual Rect getVisibleRect() = 0;
    virtual void setDesignResolutionSize(float width, float height, int policy) = 0;
    virtual void handleTouchesBegin(int num, intptr_t ids[], float xs[], float ys[]) = 0;
    virtual void handleTouchesMove(int num, intptr_t ids[], float xs[], float ys[]) = 0;
    virtual void handleTouchesEnd(int num, intptr_t ids[], float xs[], float ys[]) = 0;

    virtual void removeAllTextures() = 0;
    virtual std::string getCachedTextureInfo() = 0;

    virtual void purgeCachedEntries() = 0;
    virtual std::vector<std::string> getSearchPaths() = 0;
    virtual std::vector<std::string> getSearchResolutionsOrder() = 0;
    virtual std::string getWritablePath() = 0;
    // (name, full path) pairs of the full-path cache.
    virtual std::vector<std::pair<std::string, std::string>> getFullPathCache() = 0;

    // Walks the running scene depth first, calling visit(depth, description) per node; returns
    // the number of nodes visited.
    virtual int visitSceneGraph(const std::function<void(int, const std::string&)>& visit) = 0;
};

// The debug command console: a table of named commands whose handlers reply over a descriptor.
// Nothing accepts connections or dispatches lines to it; the Director owns it and keeps it
// registered with the log.
class Console : public Ref
{
public:
    struct Command
    {
        std::string name;
        std::string help;
        std::function<void(int, const std::string&)> callback;
    };

    // How replies leave and upload bytes arrive; by default the socket calls on the descriptor.
    struct Channel
    {
        std::function<void(int, const void*, size_t)> send;
        std::function<ssize_t(int, void*, size_t)> receive;
        std::function<void(int)> close;
    };

    Console();
    ~Console() override;

    // Keeps a copy of a log line while debug messages are forwarded. Any thread.
    void log(const char* text);

    // Sends a formatted reply of at most 16385 characters.
    void sendFormatted(int fd, const char* format, ...) __attribute__((format(printf, 3, 4)));

    const std::map<std::string, Command>& getCommands() const { return commands_; }
    bool isDebugMessageOn();
    std::vector<std::string> getPendingDebugMessages();

    void setHost(ConsoleHost* host) { host_ = host; }
    void setChannel(Channel channel) { channel_ = std::move(channel); }

private:
    void addCommand(const char* name, const char* help, std::function<void(int, const std::string&)> callback);
    void send(int fd, const void* data, size_t size);
    void sendText(int fd, const std::string& text);
    // The three replies that go out with their terminating NUL.
    void sendWithNul(int fd, const char* text);

    void commandAllocator(int fd, const std::string& args);
    void commandConfig(int fd, const std::string& args);
    void commandDebugMsg(int fd, const std::string& args);
    void commandDirector(int fd, const std::string& args);
    void commandExit(int fd, const std::string& args);
    void commandFileUtils(int fd, const std::string& args);
    void commandFps(int fd, const std::string& args);
    void commandHelp(int fd, const std::string& args);
    void commandProjection(int fd, const std::string& args);
    void commandResolution(int fd, const std::string& args);
    void commandSceneGraph(int fd, const std::string& args);
    void commandTexture(int fd, const std::string& args);
    void commandTouch(int fd, const std::string& args);
    void commandUpload(int fd, const std::string& args);
    void commandVersion(int fd, const std::string& args);

    void onMain(std::function<void()> function);

    // Nothing listens, so there is no listening descriptor or bind address.
    std::vector<int> fds_;
    std::set<int> readSet_;
    std::thread thread_;
    bool running_ = false;
    bool endThread_ = false;
    std::map<std::string, Command> commands_;
    bool sendDebugStrings_ = false; // guarded by debugStringsMutex_
    std::mutex debugStringsMutex_;
    std::vector<std::string> debugStrings_;

    ConsoleHost* host_ = nullptr; // not owned; the Director outlives its console
    Channel channel_;
    std::string writablePath_; // taken once, on the first upload
};

} // namespace e2d
