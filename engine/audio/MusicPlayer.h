#pragma once

#include <AL/al.h>
#include <AL/alc.h>
#include <sndfile.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace e2d
{
class Scheduler;
}

namespace e2daudio
{

class MusicPlayer;

// Hears that a player reached the end of its file (after its loops), on the main thread.
class MusicPlayerDelegate
{
public:
    virtual ~MusicPlayerDelegate() = default;
    virtual void audioPlayerDidFinishPlaying(MusicPlayer* player, bool successfully) = 0;
};

// Plays one long file: libsndfile decodes it a little at a time into a few OpenAL buffers
// queued on a source of a context of the player's own, on the effects' device, so the effects'
// listener gain and mute never touch the music. A thread of the player's own keeps the queue
// filled with that context as its thread context; calls from the main thread take the same
// lock and set the context on their thread while they touch OpenAL. Stopping keeps the
// position; at the end the position returns to 0 and the delegate hears it on the main
// thread through the Scheduler.
class MusicPlayer
{
public:
    // Null, with a log line naming the file and the reason, when the file cannot be decoded
    // or no context can be made on the device.
    static std::unique_ptr<MusicPlayer> create(const std::string& path, ALCdevice* device);
    ~MusicPlayer();
    MusicPlayer(const MusicPlayer&) = delete;
    MusicPlayer& operator=(const MusicPlayer&) = delete;

    // Decodes the first buffers so playing starts at once.
    bool prepareToPlay();
    bool play();
    void pause();
    // As pause: the position stays where it is.
    void stop();
    bool isPlaying() const;
    // Seconds from the start of the file.
    double currentTime() const;
    void setCurrentTime(double seconds);
    double duration() const;
    float volume() const;
    void setVolume(float volume);
    // -1 repeats endlessly; n plays n + 1 times.
    int64_t numberOfLoops() const;
    void setNumberOfLoops(int64_t loops);
    // Not retained.
    void setDelegate(MusicPlayerDelegate* delegate) { delegate_ = delegate; }
    const std::string& path() const { return path_; }

private:
    struct QueuedBuffer
    {
        ALuint buffer = 0;
        sf_count_t startFrame = 0;
        sf_count_t frames = 0;
    };
    // Lets a posted end notice tell whether its player still exists.
    struct Token
    {
        MusicPlayer* player = nullptr;
    };

    MusicPlayer() = default;
    bool open(const std::string& path, ALCdevice* device);
    void run();
    // The rest expects the lock held and the context current.
    void service();
    void fillQueue();
    void unqueueProcessed();
    void flush();
    void finish();

    std::string path_;
    SNDFILE* file_ = nullptr;
    SF_INFO info_{};
    ALenum format_ = AL_FORMAT_MONO16;
    ALCcontext* context_ = nullptr;
    ALuint source_ = 0;
    std::vector<ALuint> buffers_;
    std::vector<ALuint> freeBuffers_;
    std::deque<QueuedBuffer> queue_;
    std::vector<short> scratch_;
    sf_count_t readFrame_ = 0;
    bool endOfData_ = false;
    bool playing_ = false;
    float volume_ = 1.0f;
    int64_t numberOfLoops_ = 0;
    int64_t loopsLeft_ = 0;
    MusicPlayerDelegate* delegate_ = nullptr;
    e2d::Scheduler* scheduler_ = nullptr; // retained; delivers the end on the main thread
    std::shared_ptr<Token> token_;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool alive_ = true;
    std::thread thread_;
};

} // namespace e2daudio
