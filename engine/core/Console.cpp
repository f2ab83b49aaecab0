/*
 * Runs named text commands that answer on a file descriptor and act on the engine through host_.
 * The constructor fills the channel with socket calls and the command table with handlers. Each
 * handler replies through the send helpers, and much of the work that touches the engine is passed
 * to onMain, which hands it to the host or, without one, runs it at once. Handlers check for a
 * null host_ before using it. The debug message switch and list are shared between threads under
 * debugStringsMutex_.
 */
#include "core/Console.h"

#include "core/Base64.h"
#include "core/Configuration.h"
#include "core/NumberConversion.h"
#include "core/Version.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <sstream>
#include <sys/socket.h>
#include <unistd.h>

namespace e2d
{

namespace
{

// Size of the stack buffer in sendFormatted: a longer reply is cut to 16385 characters and the
// terminator.
constexpr size_t kSendBufferLength = 16386;
constexpr size_t kMaxUploadNameLength = 511;

// Adjacent spaces produce empty words, so "tap  1 2" with two spaces gives four words and fails
// the count test in commandTouch. Empty text gives one empty word.
std::vector<std::string> splitAtSpaces(const std::string& text)
{
    std::vector<std::string> words;
    size_t start = 0;
    for (size_t space = text.find(' '); space != std::string::npos; space = text.find(' ', start))
    {
        words.push_back(text.substr(start, space - start));
        start = space + 1;
    }
    words.push_back(text.substr(start));
    return words;
}

// A word is a float when a stream reads one from it and reaches its end without failing.
bool isFloat(const std::string& word)
{
    std::istringstream stream(word);
    float value = 0.0f;
    // With noskipws a leading tab makes the read fail instead of being skipped. "12" passes, while
    // "12a" stops at the letter before the end and is refused.
    stream >> std::noskipws >> value;
    return stream.eof() && !stream.fail();
}

float toFloat(const std::string& word)
{
    return std::strtof(word.c_str(), nullptr);
}

intptr_t newTouchId()
{
    std::srand(static_cast<unsigned int>(std::time(nullptr)));
    return std::rand();
}

} // namespace

Console::Console()
{
    // MSG_NOSIGNAL turns a write to a closed connection into an error return. Without it the
    // SIGPIPE signal would by default end the process.
    channel_.send = [](int fd, const void* data, size_t size) { (void)::send(fd, data, size, MSG_NOSIGNAL); };
    channel_.receive = [](int fd, void* data, size_t size) { return ::recv(fd, data, size, 0); };
    channel_.close = [](int fd) { ::close(fd); };

    // The handlers capture this, so they are valid only while the Console stays alive at its
    // present address.
    addCommand("allocator", "Display allocator diagnostics for all allocators",
               [this](int fd, const std::string& args) { commandAllocator(fd, args); });
    addCommand("config", "Print the Configuration object",
               [this](int fd, const std::string& args) { commandConfig(fd, args); });
    addCommand("debugmsg", "Whether or not to forward the debug messages on the console. Args: [on | off]",
               [this](int fd, const std::string& args) { commandDebugMsg(fd, args); });
    addCommand("director", "director commands, type -h or [director help] to list supported directives",
               [this](int fd, const std::string& args) { commandDirector(fd, args); });
    addCommand("exit", "Close connection to the console",
               [this](int fd, const std::string& args) { commandExit(fd, args); });
    addCommand("fileutils", "Flush or print the FileUtils info. Args: [flush | ] ",
               [this](int fd, const std::string& args) { commandFileUtils(fd, args); });
    addCommand("fps", "Turn on / off the FPS. Args: [on | off] ",
               [this](int fd, const std::string& args) { commandFps(fd, args); });
    addCommand("help", "Print this message", [this](int fd, const std::string& args) { commandHelp(fd, args); });
    addCommand("projection", "Change or print the current projection. Args: [2d | 3d]",
               [this](int fd, const std::string& args) { commandProjection(fd, args); });
    addCommand("resolution", "Change or print the window resolution. Args: [width height resolution_policy | ]",
               [this](int fd, const std::string& args) { commandResolution(fd, args); });
    addCommand("scenegraph", "Print the scene graph",
               [this](int fd, const std::string& args) { commandSceneGraph(fd, args); });
    addCommand("texture", "Flush or print the TextureCache info. Args: [flush | ] ",
               [this](int fd, const std::string& args) { commandTexture(fd, args); });
    addCommand("touch", "simulate touch event via console, type -h or [touch help] to list supported directives",
               [this](int fd, const std::string& args) { commandTouch(fd, args); });
    addCommand("upload", "upload file. Args: [filename base64_encoded_data]",
               [this](int fd, const std::string& args) { commandUpload(fd, args); });
    addCommand("version", "print version string ",
               [this](int fd, const std::string& args) { commandVersion(fd, args); });
}

Console::~Console()
{
    if (running_ && thread_.joinable())
    {
        // Raised before the join, because join blocks until the thread ends and the request to
        // stop has to come first.
        endThread_ = true;
        thread_.join();
    }
}

void Console::log(const char* text)
{
    std::lock_guard<std::mutex> lock(debugStringsMutex_);
    // Messages logged while forwarding is off are dropped, not saved for later. When it is on,
    // text must not be null, as a string is built from it.
    if (sendDebugStrings_)
    {
        debugStrings_.emplace_back(text);
    }
}

bool Console::isDebugMessageOn()
{
    std::lock_guard<std::mutex> lock(debugStringsMutex_);
    return sendDebugStrings_;
}

std::vector<std::string> Console::getPendingDebugMessages()
{
    std::lock_guard<std::mutex> lock(debugStringsMutex_);
    // The copy is made under the lock, so the caller can walk it while other threads go on
    // logging. The list itself is not emptied.
    return debugStrings_;
}

void Console::sendFormatted(int fd, const char* format, ...)
{
    char buffer[kSendBufferLength];
    va_list args;
    va_start(args, format);
    vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    // Measured with strlen because vsnprintf returns the length the full text would have had,
    // which after a cut is larger than the buffer. The terminating NUL is not sent.
    send(fd, buffer, std::strlen(buffer));
}

void Console::addCommand(const char* name, const char* help, std::function<void(int, const std::string&)> callback)
{
    // Registering a name that is already present replaces its help text and handler.
    commands_[name] = Command{name, help, std::move(callback)};
}

void Console::send(int fd, const void* data, size_t size)
{
    // Calling an empty std::function throws, so a channel without a send function drops the output
    // here.
    if (channel_.send)
    {
        channel_.send(fd, data, size);
    }
}

void Console::sendText(int fd, const std::string& text)
{
    send(fd, text.data(), text.size());
}

void Console::sendWithNul(int fd, const char* text)
{
    // The extra byte sends the terminating NUL as well, unlike sendText and sendFormatted.
    send(fd, text, std::strlen(text) + 1);
}

void Console::onMain(std::function<void()> function)
{
    // Without a host there is no console thread either, so the caller is the main thread.
    if (host_ != nullptr)
    {
        // The function may run after the calling handler has returned, so handlers capture what
        // they need by value. A reference to one of their locals could dangle.
        host_->performFunctionInMainThread(std::move(function));
    }
    else
    {
        function();
    }
}

void Console::commandAllocator(int fd, const std::string&)
{
    sendText(fd, "allocator diagnostics not available. E2D_ENABLE_ALLOCATOR_DIAGNOSTICS must be set to 1 in e2dConfig");
}

void Console::commandConfig(int fd, const std::string&)
{
    onMain(
        [this, fd]()
        {
            sendText(fd, Configuration::getInstance()->getInfo());
            // The prompt is sent inside the same function as the text, so it cannot overtake a
            // reply that is produced later.
            sendText(fd, "> ");
        });
}

void Console::commandDebugMsg(int fd, const std::string& args)
{
    if (args == "on" || args == "off")
    {
        // The lock covers this branch alone. isDebugMessageOn below takes the same mutex, and
        // locking a std::mutex twice on one thread is undefined and usually hangs.
        std::lock_guard<std::mutex> lock(debugStringsMutex_);
        sendDebugStrings_ = args == "on";
        return;
    }
    sendFormatted(fd, "Debug message is: %s\n", isDebugMessageOn() ? "on" : "off");
}

void Console::commandDirector(int fd, const std::string& args)
{
    if (args == "help" || args == "-h")
    {
        sendText(fd, "available director directives:\n"
                     "\tpause, pause all scheduled timers, the draw rate will be 4 FPS to reduce CPU consumption\n"
                     "\tend, exit this app.\n"
                     "\tresume, resume all scheduled timers\n"
                     "\tstop, Stops the animation. Nothing will be drawn.\n"
                     "\tstart, Restart the animation again, Call this function only if [director stop] was called "
                     "earlier\n");
        return;
    }
    // The help text above needs no host and is answered first. The directives below do need one
    // and are dropped silently without it.
    if (host_ == nullptr)
    {
        return;
    }
    // pause and stop go through onMain, while resume, start and end are called on the thread that
    // runs the command. An unknown directive gets no reply.
    if (args == "pause")
    {
        onMain([this]() { host_->pause(); });
    }
    else if (args == "resume")
    {
        host_->resume();
    }
    else if (args == "stop")
    {
        onMain([this]() { host_->stopAnimation(); });
    }
    else if (args == "start")
    {
        host_->startAnimation();
    }
    else if (args == "end")
    {
        host_->end();
    }
}

void Console::commandExit(int fd, const std::string&)
{
    // The descriptor leaves both collections before it is closed, because the system may give the
    // same number to the next connection.
    readSet_.erase(fd);
    for (auto it = fds_.begin(); it != fds_.end();)
    {
        // erase returns the position after the removed element, so the iterator stays valid and
        // repeated entries of fd are removed too.
        it = *it == fd ? fds_.erase(it) : it + 1;
    }
    if (channel_.close)
    {
        channel_.close(fd);
    }
}

void Console::commandFileUtils(int fd, const std::string& args)
{
    if (args == "flush")
    {
        if (host_ != nullptr)
        {
            host_->purgeCachedEntries();
        }
    }
    else if (args.empty())
    {
        if (host_ == nullptr)
        {
            return;
        }
        onMain(
            [this, fd]()
            {
                sendText(fd, "\nSearch Paths:\n");
                for (const std::string& path : host_->getSearchPaths())
                {
                    sendFormatted(fd, "%s\n", path.c_str());
                }
                sendText(fd, "\nResolution Order:\n");
                for (const std::string& order : host_->getSearchResolutionsOrder())
                {
                    sendFormatted(fd, "%s\n", order.c_str());
                }
                sendText(fd, "\nWriteble Path:\n");
                sendFormatted(fd, "%s\n", host_->getWritablePath().c_str());
                sendText(fd, "\nFull Path Cache:\n");
                for (const auto& [name, fullPath] : host_->getFullPathCache())
                {
                    sendFormatted(fd, "%s -> %s\n", name.c_str(), fullPath.c_str());
                }
                sendText(fd, "> ");
            });
    }
    else
    {
        sendFormatted(fd, "Unsupported argument: '%s'. Supported arguments: 'flush' or nothing", args.c_str());
    }
}

void Console::commandFps(int fd, const std::string& args)
{
    if (args == "on" || args == "off")
    {
        const bool on = args == "on";
        if (host_ != nullptr)
        {
            onMain([this, on]() { host_->setDisplayStats(on); });
        }
        return;
    }
    // Without a host the answer is "off".
    const bool on = host_ != nullptr && host_->isDisplayStats();
    sendFormatted(fd, "FPS is: %s\n", on ? "on" : "off");
}

void Console::commandHelp(int fd, const std::string&)
{
    sendWithNul(fd, "\nAvailable commands:\n");
    for (const auto& [name, command] : commands_)
    {
        sendFormatted(fd, "\t%s", name.c_str());
        // Lines up the help column at tab stops of eight: one tab fewer for each eight characters
        // of the name. "fps" gets three tabs, "scenegraph" with ten characters gets two. The min
        // keeps the unsigned subtraction from wrapping for names of 32 characters or more.
        const size_t tabs = 3 - std::min<size_t>(3, name.size() / 8);
        sendText(fd, std::string(tabs, '\t'));
        sendFormatted(fd, "%s\n", command.help.c_str());
    }
}

void Console::commandProjection(int fd, const std::string& args)
{
    if (args == "2d" || args == "3d")
    {
        const bool use3D = args == "3d";
        if (host_ != nullptr)
        {
            onMain([this, use3D]() { host_->setProjection3D(use3D); });
        }
    }
    else if (args.empty())
    {
        // The empty argument is a query, so it gets an answer even without a host.
        const std::string name = host_ != nullptr ? host_->getProjectionName() : "unknown";
        sendFormatted(fd, "Current projection: %s\n", name.c_str());
    }
    else
    {
        sendFormatted(fd, "Unsupported argument: '%s'. Supported arguments: '2d' or '3d'\n", args.c_str());
    }
}

void Console::commandResolution(int fd, const std::string& args)
{
    if (host_ == nullptr)
    {
        return;
    }
    if (args.empty())
    {
        const Size points = host_->getWinSize();
        const Size pixels = host_->getWinSizeInPixels();
        const Size design = host_->getDesignResolutionSize();
        const Rect visible = host_->getVisibleRect();
        sendFormatted(fd,
                      "Window Size:\n\t%d x %d (points)\n\t%d x %d (pixels)\n\t%d x %d (design resolution)\n"
                      "Resolution Policy: %d\nVisible Rect:\n\torigin: %d x %d\n\tsize: %d x %d\n",
                      clampToInt(points.width), clampToInt(points.height), clampToInt(pixels.width),
                      clampToInt(pixels.height), clampToInt(design.width), clampToInt(design.height),
                      host_->getResolutionPolicy(), clampToInt(visible.origin.x), clampToInt(visible.origin.y),
                      clampToInt(visible.size.width), clampToInt(visible.size.height));
        return;
    }
    // Text that does not hold all three numbers changes nothing.
    std::istringstream stream(args);
    float width = 0.0f;
    float height = 0.0f;
    int policy = 0;
    // "960 640" fails at the third read. Text after the third number is not looked at, so "960 640
    // 1 x" is accepted, and the policy number is passed on without a range check.
    if (!(stream >> width >> height >> policy))
    {
        return;
    }
    onMain([this, width, height, policy]() { host_->setDesignResolutionSize(width, height, policy); });
}

void Console::commandSceneGraph(int fd, const std::string&)
{
    if (host_ == nullptr)
    {
        return;
    }
    onMain(
        [this, fd]()
        {
            sendText(fd, "\n");
            const int total = host_->visitSceneGraph(
                [this, fd](int depth, const std::string& description)
                {
                    // Depth 2 gives two dashes. The max matters because a negative depth cast to
                    // size_t would ask for an enormous string.
                    sendText(fd, std::string(static_cast<size_t>(std::max(depth, 0)), '-'));
                    sendFormatted(fd, " %s\n", description.c_str());
                });
            sendFormatted(fd, "Total Nodes: %d\n", total);
            sendText(fd, "> ");
        });
}

void Console::commandTexture(int fd, const std::string& args)
{
    if (args == "flush")
    {
        if (host_ != nullptr)
        {
            onMain([this]() { host_->removeAllTextures(); });
        }
    }
    else if (args.empty())
    {
        if (host_ != nullptr)
        {
            onMain(
                [this, fd]()
                {
                    sendText(fd, host_->getCachedTextureInfo());
                    sendText(fd, "> ");
                });
        }
    }
    else
    {
        sendFormatted(fd, "Unsupported argument: '%s'. Supported arguments: 'flush' or nothing", args.c_str());
    }
}

void Console::commandTouch(int fd, const std::string& args)
{
    if (args == "help" || args == "-h")
    {
        sendText(fd, "available touch directives:\n"
                     "\ttap x y: simulate touch tap at (x,y)\n"
                     "\tswipe x1 y1 x2 y2: simulate touch swipe from (x1,y1) to (x2,y2).\n");
        return;
    }
    const std::vector<std::string> words = splitAtSpaces(args);
    // The word count must match exactly, so "tap 10 20 30" is not a tap and falls through to the
    // error reply at the end.
    if (words.size() == 3 && words[0] == "tap" && isFloat(words[1]) && isFloat(words[2]))
    {
        // Drawn once per gesture, so that the begin and end events carry the same id.
        intptr_t id = newTouchId();
        float x = toFloat(words[1]);
        float y = toFloat(words[2]);
        if (host_ != nullptr)
        {
            // The host takes pointers to the id and coordinates. They point at the lambda's own
            // copies, which live as long as the call, and mutable is needed to pass them as
            // non-const.
            onMain(
                [this, id, x, y]() mutable
                {
                    host_->handleTouchesBegin(1, &id, &x, &y);
                    host_->handleTouchesEnd(1, &id, &x, &y);
                });
        }
        return;
    }
    if (words.size() == 5 && words[0] == "swipe" && isFloat(words[1]) && isFloat(words[2]) && isFloat(words[3]) &&
        isFloat(words[4]))
    {
        intptr_t id = newTouchId();
        const float x1 = toFloat(words[1]);
        const float y1 = toFloat(words[2]);
        const float x2 = toFloat(words[3]);
        const float y2 = toFloat(words[4]);
        if (host_ == nullptr)
        {
            return;
        }
        onMain(
            [this, id, x1, y1, x2, y2]() mutable
            {
                float x = x1;
                float y = y1;
                host_->handleTouchesBegin(1, &id, &x, &y);
                // Step one point along the longer axis; the other advances by its distance over what
                // remains of the longer one.
                float dx = std::fabs(x1 - x2);
                // For a swipe from (0,0) to (3,1) the distances are 3 and 1. The moves are (1,
                // 0.33) and then (2, 0.83), since the second step adds 1/2 once the remaining
                // distance is 2. The gesture then ends at (3,1).
                float dy = std::fabs(y1 - y2);
                // A reference, not a copy: lowering it in the loop also lowers dx or dy, and so
                // changes the ratio used for the other axis in the next step.
                float& longer = dx > dy ? dx : dy;
                // Fixed before the loop, because dx shrinks and could drop below dy halfway, which
                // would switch axes. Equal distances step along y.
                const bool alongX = dx > dy;
                // The second test ends the loop for distances so large that taking 1 away changes
                // nothing in a float, such as 50000000 or infinity, where it would otherwise run
                // forever. Those swipes, and ones of at most one point, send no move events.
                while (longer > 1.0f && longer - 1.0f != longer)
                {
                    if (alongX)
                    {
                        x += x1 < x2 ? 1.0f : (x1 > x2 ? -1.0f : 0.0f);
                        y += y1 < y2 ? dy / dx : (y1 > y2 ? -dy / dx : 0.0f);
                    }
                    else
                    {
                        y += y1 < y2 ? 1.0f : (y1 > y2 ? -1.0f : 0.0f);
                        x += x1 < x2 ? dx / dy : (x1 > x2 ? -dx / dy : 0.0f);
                    }
                    host_->handleTouchesMove(1, &id, &x, &y);
                    longer -= 1.0f;
                }
                // The end event uses the requested target itself, whatever offset the added-up
                // steps have left.
                x = x2;
                y = y2;
                host_->handleTouchesEnd(1, &id, &x, &y);
            });
        return;
    }
    // Reached by an unknown directive, a wrong number of words or a coordinate that is not a
    // number.
    sendText(fd, "touch: invalid arguments.\n");
}

// Ignores its argument string and reads from the descriptor itself, one byte at a time: the file
// name up to a space, then base64 text in groups of four up to a newline. The caller must
// therefore leave the name and data unread. Errors are reported with a trailing NUL, and a
// finished upload sends no reply.
void Console::commandUpload(int fd, const std::string&)
{
    std::string name;
    char c = 0;
    // The name ends at a space, which is consumed, at 511 characters, or when a read does not give
    // exactly one byte. A newline does not end it but becomes part of it and is refused below.
    while (name.size() < kMaxUploadNameLength && channel_.receive && channel_.receive(fd, &c, 1) == 1 && c != ' ')
    {
        name += c;
    }
    // Separators are refused because the name is appended to writablePath_ as it stands.
    if (name.find_first_of(":/\\?%*<>\"|\r\n\t") != std::string::npos)
    {
        sendWithNul(fd, "upload: invalid file name!\n");
        return;
    }
    if (writablePath_.empty() && host_ != nullptr)
    {
        // Asked for once and then reused by later uploads. No separator is added when the name is
        // appended, so the path has to end with one for the file to land inside that folder.
        writablePath_ = host_->getWritablePath();
    }
    // Without a writable path the name would land in the working folder.
    FILE* file = writablePath_.empty() ? nullptr : std::fopen((writablePath_ + name).c_str(), "wb");
    if (file == nullptr)
    {
        sendWithNul(fd, "can't create file!\n");
        return;
    }
    for (;;)
    {
        unsigned char group[4];
        unsigned int length = 0;
        // The newline test comes after the read, so the newline is consumed but not counted. A
        // failed read ends the group in the same way.
        while (length < 4 && channel_.receive && channel_.receive(fd, &group[length], 1) == 1 && group[length] != '\n')
        {
            ++length;
        }
        // A group cut short ends the upload and is discarded, so the text needs its padding.
        // "QUJDRA==" writes the four bytes "ABCD", while "QUJDRA" followed by a newline writes
        // just "ABC".
        if (length < 4)
        {
            break;
        }
        unsigned char* decoded = nullptr;
        // Each group is decoded on its own. A byte outside the alphabet still takes one of the
        // four places, so "QU-J" holds three letters without '=' and yields no bytes.
        const unsigned int decodedLength = base64Decode(group, 4, &decoded);
        // Null means this group could not be decoded. It is skipped and the upload goes on with
        // the next four bytes.
        if (decoded != nullptr)
        {
            std::fwrite(decoded, 1, decodedLength, file);
            // base64Decode allocates a new buffer with malloc for each group, so it is released
            // here before the next one.
            std::free(decoded);
        }
    }
    std::fclose(file);
}

void Console::commandVersion(int fd, const std::string&)
{
    sendFormatted(fd, "%s\n", e2dVersion());
}

} // namespace e2d
