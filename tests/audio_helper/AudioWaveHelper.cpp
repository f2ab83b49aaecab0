// Plays one scenario through the simple audio engine and exits. The audio tests run it in a
// process of its own with OpenAL-soft's wave back-end, which writes the mix to a file that
// the test then measures: the back-end and its file are chosen once per process.
//
//   audio_wave_helper <scenario> <resource folder>
//
// The sounds come from the resource folder: "tone.wav" (440 Hz, 0.5 s), "long.wav" (440 Hz,
// 1 s), "sweep.wav" (1 s, its pitch climbing and falling) and "music.wav" (330 Hz, 1 s). Exits
// 0 once the device is closed (which completes the file), 2 when there is no working audio
// device, 3 when a wait passed its deadline (the device stopped writing, the music never ended),
// 4 when the device cannot tell how many frames it wrote, 1 on a usage error.
//
// NOTE: every wait counts the frames the device wrote, never the wall clock. The wave back-end
// writes at the wall clock's pace when it gets the processor, but on a busy machine it falls
// behind and then writes the backlog in a burst, and what it had not written when the device
// closes is never written: a wait of wall-clock time would stop a sound before the file heard
// it, or close the file before a sound was written.
#include "audio/CDSoundEngine.h"
#include "audio/SimpleAudioEngine.h"
#include "audio/SimpleAudioEnginePlatform.h"
#include "core/Director.h"
#include "core/FileUtils.h"
#include "core/Scheduler.h"
#include "platform/FileUtilsLinux.h"

#include <AL/alc.h>
#include <AL/alext.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <thread>

namespace
{

using e2daudio::SimpleAudioEngine;

// Far past the longest wait (1.4 s of frames), for a device that stopped writing or music that
// never ends.
constexpr auto kDeadline = std::chrono::seconds(60);

enum Exit
{
    kDone = 0,
    kUsage = 1,
    kNoDevice = 2,
    kStalled = 3,
    kNoDeviceClock = 4,
};

// The device's clock: the time of the frames its mixer has written, in nanoseconds.
class DeviceClock
{
public:
    // False when the device cannot tell.
    bool open(ALCdevice* device)
    {
        device_ = device;
        if (device_ != nullptr && alcIsExtensionPresent(device_, "ALC_SOFT_device_clock"))
            getInteger64_ =
                reinterpret_cast<LPALCGETINTEGER64VSOFT>(alcGetProcAddress(device_, "alcGetInteger64vSOFT"));
        return getInteger64_ != nullptr;
    }
    int64_t now() const
    {
        ALCint64SOFT clock = 0;
        getInteger64_(device_, ALC_DEVICE_CLOCK_SOFT, 1, &clock);
        return clock;
    }
    // A device that lost its back-end (a failed write, a failed restart) stops its clock for good.
    const char* state() const
    {
        if (device_ == nullptr || !alcIsExtensionPresent(device_, "ALC_EXT_disconnect"))
            return "connection unknown";
        ALCint connected = 1;
        alcGetIntegerv(device_, ALC_CONNECTED, 1, &connected);
        return connected ? "still connected" : "disconnected";
    }

private:
    ALCdevice* device_ = nullptr;
    LPALCGETINTEGER64VSOFT getInteger64_ = nullptr;
};

DeviceClock& deviceClock()
{
    static DeviceClock clock;
    return clock;
}

// Runs the main thread's hand-over queue, as a frame loop would, until done says so. A wait past
// kDeadline fails the run (exit 3), naming what it waited for.
void waitUntil(const std::function<bool()>& done, const char* what)
{
    const auto deadline = std::chrono::steady_clock::now() + kDeadline;
    while (!done())
    {
        if (std::chrono::steady_clock::now() > deadline)
        {
            std::fprintf(stderr, "audio_wave_helper: no %s within %lld s (device clock at %.3f s, %s)\n", what,
                         static_cast<long long>(kDeadline.count()), static_cast<double>(deviceClock().now()) / 1e9,
                         deviceClock().state());
            std::exit(kStalled);
        }
        e2d::Director::getInstance()->getScheduler()->update(0.005f);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// Waits until the device has written seconds of frames more.
void wait(double seconds)
{
    const int64_t until = deviceClock().now() + static_cast<int64_t>(seconds * 1e9);
    waitUntil([until] { return deviceClock().now() >= until; }, "frames written by the device");
}

const std::map<std::string, std::function<void(SimpleAudioEngine*)>>& scenarios()
{
    static const std::map<std::string, std::function<void(SimpleAudioEngine*)>> table = {
        {"tone", [](SimpleAudioEngine* audio) { audio->playEffect("tone.wav"); }},
        {"pitch", [](SimpleAudioEngine* audio) { audio->playEffect("tone.wav", false, 2.0f); }},
        {"pan", [](SimpleAudioEngine* audio) { audio->playEffect("tone.wav", false, 1.0f, -1.0f); }},
        {"volume",
         [](SimpleAudioEngine* audio) {
             audio->playEffect("tone.wav");
             wait(0.8);
             audio->setEffectsVolume(0.5f);
             audio->playEffect("tone.wav");
         }},
        {"mute",
         [](SimpleAudioEngine*) {
             e2daudio::SimpleAudioEnginePlatform::sharedEngine()->setMute(true);
             SimpleAudioEngine::getInstance()->playEffect("tone.wav");
             SimpleAudioEngine::getInstance()->playBackgroundMusic("music.wav");
         }},
        // A looping sound, so that a pause the main thread sees late (a burst of the back-end may
        // write far more than 0.3 s at once) still finds it playing; stopped once heard again.
        {"pause",
         [](SimpleAudioEngine* audio) {
             const uint32_t id = audio->playEffect("sweep.wav", true);
             wait(0.3);
             audio->pauseEffect(id);
             wait(0.2);
             audio->resumeEffect(id);
             wait(0.3);
             audio->stopEffect(id);
         }},
        // A looping sound plays on until it is stopped, however late the stop comes.
        {"stop",
         [](SimpleAudioEngine* audio) {
             const uint32_t id = audio->playEffect("long.wav", true);
             wait(0.3);
             audio->stopEffect(id);
         }},
        {"music",
         [](SimpleAudioEngine* audio) {
             audio->setEffectsVolume(0.0f);
             audio->playEffect("tone.wav");
             audio->playBackgroundMusic("music.wav", false);
             // The player's own thread refills the music's queue and, on a busy machine, may fall
             // behind a burst of the back-end and start it again after a gap: the music has been
             // written whole only once the player says it ended.
             waitUntil([audio] { return !audio->isBackgroundMusicPlaying(); }, "end of the music");
         }},
    };
    return table;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3 || scenarios().count(argv[1]) == 0)
    {
        std::fprintf(stderr, "usage: audio_wave_helper <scenario> <resource folder>\n");
        return kUsage;
    }
    auto* files = dynamic_cast<e2d::FileUtilsLinux*>(e2d::FileUtils::getInstance());
    if (!files)
        return kUsage;
    files->setResourceRoot(argv[2]);
    SimpleAudioEngine* audio = SimpleAudioEngine::getInstance();
    if (!e2daudio::SimpleAudioEnginePlatform::sharedEngine()->soundEngine()->functioning())
        return kNoDevice;
    if (!deviceClock().open(e2daudio::SimpleAudioEnginePlatform::sharedEngine()->soundEngine()->openALDevice()))
    {
        std::fprintf(stderr, "audio_wave_helper: the device cannot tell the frames it wrote\n");
        return kNoDeviceClock;
    }
    // Let the device run a moment so the sound does not start at the file's first sample.
    wait(0.2);
    scenarios().at(argv[1])(audio);
    wait(1.4);
    e2daudio::SimpleAudioEnginePlatform::end();
    return kDone;
}
