// Plays one scenario through the simple audio engine and exits. The audio tests run it in a
// process of its own with OpenAL-soft's wave back-end, which writes the mix to a file that
// the test then measures: the back-end and its file are chosen once per process.
//
//   audio_wave_helper <scenario> <resource folder>
//
// The sounds come from the resource folder: "tone.wav" (440 Hz, 0.5 s), "long.wav" (440 Hz,
// 1 s) and "music.wav" (330 Hz, 1 s). Exits 0 once the device is closed (which completes the
// file), 2 when there is no working audio device, 1 on a usage error.
#include "audio/CDSoundEngine.h"
#include "audio/SimpleAudioEngine.h"
#include "audio/SimpleAudioEnginePlatform.h"
#include "core/Director.h"
#include "core/FileUtils.h"
#include "core/Scheduler.h"
#include "platform/FileUtilsLinux.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <thread>

namespace
{

using e2daudio::SimpleAudioEngine;

// Waits while the main thread's hand-over queue keeps running, as a frame loop would.
void wait(double seconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end)
    {
        e2d::Director::getInstance()->getScheduler()->update(0.005f);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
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
        {"pause",
         [](SimpleAudioEngine* audio) {
             const uint32_t id = audio->playEffect("long.wav");
             wait(0.3);
             audio->pauseEffect(id);
             wait(0.2);
             audio->resumeEffect(id);
         }},
        {"stop",
         [](SimpleAudioEngine* audio) {
             const uint32_t id = audio->playEffect("long.wav");
             wait(0.3);
             audio->stopEffect(id);
         }},
        {"music",
         [](SimpleAudioEngine* audio) {
             audio->setEffectsVolume(0.0f);
             audio->playEffect("tone.wav");
             audio->playBackgroundMusic("music.wav", false);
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
        return 1;
    }
    auto* files = dynamic_cast<e2d::FileUtilsLinux*>(e2d::FileUtils::getInstance());
    if (!files)
        return 1;
    files->setResourceRoot(argv[2]);
    SimpleAudioEngine* audio = SimpleAudioEngine::getInstance();
    if (!e2daudio::SimpleAudioEnginePlatform::sharedEngine()->soundEngine()->functioning())
        return 2;
    // Let the device run a moment so the sound does not start at the file's first sample.
    wait(0.2);
    scenarios().at(argv[1])(audio);
    wait(1.4);
    e2daudio::SimpleAudioEnginePlatform::end();
    return 0;
}
