/*
 * Streams one sound file through an OpenAL context of its own, decoding it to 16-bit samples with
 * libsndfile. A worker thread wakes about every 10 ms, takes back played buffers, refills them and
 * restarts a source that ran dry. Buffers move between freeBuffers_ and queue_, which mirrors the
 * order of OpenAL's own queue. The public controls work on the same state, so the worker and the
 * controls both hold mutex_ and make context_ current on their thread before calling the private
 * helpers. The end of playback is reported to the delegate on the main thread.
 */
#include "audio/MusicPlayer.h"

#include "core/Director.h"
#include "core/Log.h"
#include "core/Scheduler.h"
#include "platform/RegularFile.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>

namespace e2daudio
{

namespace
{

// Four buffers of 8192 frames hold 32768 frames, about 0.74 s at 44100 Hz, which is how long the
// worker may be delayed before the sound breaks off.
constexpr int kBufferCount = 4;
constexpr sf_count_t kBufferFrames = 8192;

using SetThreadContext = ALCboolean (*)(ALCcontext*);
using GetThreadContext = ALCcontext* (*)();

// Both pointers stay null when the extension is absent. MusicPlayer::open refuses to go on in that
// case, which is why the later code calls them unchecked.
struct ThreadContextFunctions
{
    SetThreadContext set = nullptr;
    GetThreadContext get = nullptr;
};

const ThreadContextFunctions& threadContextFunctions()
{
    static const ThreadContextFunctions functions = []() {
        ThreadContextFunctions f;
        if (alcIsExtensionPresent(nullptr, "ALC_EXT_thread_local_context"))
        {
            f.set = reinterpret_cast<SetThreadContext>(alcGetProcAddress(nullptr, "alcSetThreadContext"));
            f.get = reinterpret_cast<GetThreadContext>(alcGetProcAddress(nullptr, "alcGetThreadContext"));
        }
        return f;
    }();
    return functions;
}

// Makes the player's context this thread's for the scope, leaving the process-wide current
// context (the effects') alone.
class ScopedThreadContext
{
public:
    explicit ScopedThreadContext(ALCcontext* context)
    {
        // A null previous context is restored as null, which puts the thread back on the
        // process-wide context.
        previous_ = threadContextFunctions().get();
        threadContextFunctions().set(context);
    }
    ~ScopedThreadContext() { threadContextFunctions().set(previous_); }
    ScopedThreadContext(const ScopedThreadContext&) = delete;
    ScopedThreadContext& operator=(const ScopedThreadContext&) = delete;

private:
    ALCcontext* previous_ = nullptr;
};

} // namespace

// A failed open destroys the half-built player here, so the destructor checks each resource before
// freeing it.
std::unique_ptr<MusicPlayer> MusicPlayer::create(const std::string& path, ALCdevice* device)
{
    std::unique_ptr<MusicPlayer> player(new MusicPlayer());
    if (!player->open(path, device))
        return nullptr;
    return player;
}

bool MusicPlayer::open(const std::string& path, ALCdevice* device)
{
    path_ = path;
    const ThreadContextFunctions& functions = threadContextFunctions();
    if (!functions.set || !functions.get)
    {
        e2d::log("MusicPlayer: [%s] cannot be played: OpenAL has no thread-local contexts", path.c_str());
        return false;
    }
    if (!device)
    {
        // The sound engine said so already when it found no device; every piece of music would
        // only repeat it.
        static std::atomic<bool> said{false};
        if (!said.exchange(true))
            e2d::logInfo("MusicPlayer: [%s] cannot be played: no audio device", path.c_str());
        return false;
    }
    const int fd = e2d::openRegularFile(path);
    // The file takes the descriptor, also when it fails.
    file_ = fd < 0 ? nullptr : sf_open_fd(fd, SFM_READ, &info_, SF_TRUE);
    if (!file_)
    {
        e2d::log("MusicPlayer: [%s] cannot be played: %s", path.c_str(), sf_strerror(nullptr));
        return false;
    }
    // Later arithmetic depends on these limits: currentTime takes a remainder by frames and
    // divides by samplerate, and format_ knows only mono and stereo.
    if (info_.channels < 1 || info_.channels > 2 || info_.samplerate <= 0 || info_.frames <= 0)
    {
        e2d::log("MusicPlayer: [%s] cannot be played: not 1 or 2 channels of audio", path.c_str());
        return false;
    }
    format_ = info_.channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
    scratch_.resize(static_cast<size_t>(kBufferFrames) * static_cast<size_t>(info_.channels));

    // The new context asks for the rate the device already runs at, so that opening music does not
    // request a different one under the sound effects.
    ALCint frequency = 44100;
    alcGetIntegerv(device, ALC_FREQUENCY, 1, &frequency);
    const ALCint attributes[] = {ALC_FREQUENCY, frequency, 0};
    context_ = alcCreateContext(device, attributes);
    if (!context_)
    {
        e2d::log("MusicPlayer: [%s] cannot be played: no OpenAL context", path.c_str());
        return false;
    }
    {
        ScopedThreadContext current(context_);
        alGetError();
        alGenSources(1, &source_);
        buffers_.resize(kBufferCount);
        alGenBuffers(kBufferCount, buffers_.data());
        if (alGetError() != AL_NO_ERROR)
        {
            e2d::log("MusicPlayer: [%s] cannot be played: no OpenAL source", path.c_str());
            return false;
        }
        freeBuffers_ = buffers_;
        alSourcef(source_, AL_GAIN, volume_);
    }
    scheduler_ = e2d::Director::getInstance()->getScheduler();
    e2d::safeRetain(scheduler_);
    token_ = std::make_shared<Token>();
    token_->player = this;
    // The thread starts last because run and the helpers it calls use the context, buffers,
    // scheduler and token set up above.
    thread_ = std::thread([this]() { run(); });
    return true;
}

MusicPlayer::~MusicPlayer()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Changed under the lock because run tests it there. The lock is released before join,
        // since the worker must take it again to leave its wait.
        alive_ = false;
    }
    wake_.notify_all();
    if (thread_.joinable())
        thread_.join();
    // Callbacks posted by finish hold only a weak reference, so one that runs after this finds no
    // token and does not touch the player.
    token_.reset();
    if (context_)
    {
        {
            ScopedThreadContext current(context_);
            if (source_)
            {
                // The source goes first: OpenAL refuses to delete a buffer that is still attached
                // to a source.
                alSourceStop(source_);
                alSourcei(source_, AL_BUFFER, 0);
                alDeleteSources(1, &source_);
            }
            if (!buffers_.empty())
                alDeleteBuffers(static_cast<ALsizei>(buffers_.size()), buffers_.data());
            alGetError();
        }
        alcDestroyContext(context_);
    }
    if (file_)
        sf_close(file_);
    e2d::safeRelease(scheduler_);
}

void MusicPlayer::run()
{
    threadContextFunctions().set(context_);
    std::unique_lock<std::mutex> lock(mutex_);
    while (alive_)
    {
        service();
        // The wait releases mutex_, which gives the public methods their turn. It is timed because
        // OpenAL does not signal a played buffer here; a notify merely cuts the wait short.
        wake_.wait_for(lock, std::chrono::milliseconds(10));
    }
    // The context is detached before the thread ends, so it is no longer current here when the
    // destructor destroys it.
    threadContextFunctions().set(nullptr);
}

void MusicPlayer::service()
{
    if (!playing_)
        return;
    // Played buffers are taken back first, as fillQueue can only fill what is in freeBuffers_.
    unqueueProcessed();
    fillQueue();
    if (queue_.empty())
    {
        // An empty queue counts as the end only when the decoder has run out too; otherwise the
        // next pass tries again.
        if (endOfData_)
            finish();
        return;
    }
    ALint state = AL_STOPPED;
    alGetSourcei(source_, AL_SOURCE_STATE, &state);
    // The queue ran dry before it was refilled: start again from what is queued now.
    if (state != AL_PLAYING)
        alSourcePlay(source_);
    alGetError();
}

void MusicPlayer::unqueueProcessed()
{
    ALint processed = 0;
    alGetSourcei(source_, AL_BUFFERS_PROCESSED, &processed);
    while (processed-- > 0 && !queue_.empty())
    {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(source_, 1, &buffer);
        if (alGetError() != AL_NO_ERROR)
            break;
        // OpenAL hands buffers back in the order they were queued, so the one just returned is the
        // front of queue_.
        queue_.pop_front();
        freeBuffers_.push_back(buffer);
    }
}

// Decodes into free buffers until none is left or the data ends. A buffer may run across the loop
// point, so a loop leaves no gap: with 10000 frames and a loop left, the second buffer takes the
// last 1808 frames and then 6384 from the start.
void MusicPlayer::fillQueue()
{
    const int channels = info_.channels;
    while (!freeBuffers_.empty() && !endOfData_)
    {
        const sf_count_t startFrame = readFrame_;
        sf_count_t got = 0;
        while (got < kBufferFrames)
        {
            const sf_count_t n = sf_readf_short(file_, scratch_.data() + got * channels, kBufferFrames - got);
            if (n > 0)
            {
                got += n;
                readFrame_ += n;
                continue;
            }
            // A negative loopsLeft_ repeats without end, as only positive counts are reduced. The
            // readFrame_ test stops a file that yields nothing from its start from being rewound
            // forever.
            if (loopsLeft_ != 0 && readFrame_ > 0)
            {
                if (loopsLeft_ > 0)
                    --loopsLeft_;
                sf_seek(file_, 0, SEEK_SET);
                readFrame_ = 0;
                continue;
            }
            endOfData_ = true;
            break;
        }
        // Happens when the previous buffer ended exactly at the end of the data; a shorter last
        // piece is still queued.
        if (got == 0)
            break;
        const ALuint buffer = freeBuffers_.back();
        // The size is in bytes, two per sample: 8192 stereo frames make 32768.
        alBufferData(buffer, format_, scratch_.data(), static_cast<ALsizei>(got * channels * 2), info_.samplerate);
        alSourceQueueBuffers(source_, 1, &buffer);
        if (alGetError() != AL_NO_ERROR)
        {
            e2d::log("MusicPlayer: [%s] OpenAL refused a buffer", path_.c_str());
            endOfData_ = true;
            break;
        }
        // The buffer leaves the free list only after OpenAL has accepted it, so a refused one is
        // not lost.
        freeBuffers_.pop_back();
        queue_.push_back({buffer, startFrame, got});
    }
}

void MusicPlayer::flush()
{
    // The source must be stopped before its queue can be detached by setting buffer 0. The read
    // position is left alone, so callers set it themselves.
    alSourceStop(source_);
    alSourcei(source_, AL_BUFFER, 0);
    alGetError();
    for (const QueuedBuffer& queued : queue_)
        freeBuffers_.push_back(queued.buffer);
    queue_.clear();
}

void MusicPlayer::finish()
{
    playing_ = false;
    flush();
    // Rewinds and restores the loop count, so the next play starts the whole piece over.
    sf_seek(file_, 0, SEEK_SET);
    readFrame_ = 0;
    endOfData_ = false;
    loopsLeft_ = numberOfLoops_;
    std::weak_ptr<Token> weak = token_;
    // The delegate is called later without mutex_ held, so it may call the player's own methods.
    scheduler_->performFunctionInMainThread([weak]() {
        if (std::shared_ptr<Token> token = weak.lock())
        {
            if (token->player->delegate_)
                token->player->delegate_->audioPlayerDidFinishPlaying(token->player, true);
        }
    });
}

bool MusicPlayer::prepareToPlay()
{
    std::lock_guard<std::mutex> lock(mutex_);
    ScopedThreadContext current(context_);
    // Decodes ahead without starting the source; the worker leaves the queue alone while playing_
    // is false.
    fillQueue();
    alGetError();
    return true;
}

bool MusicPlayer::play()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ScopedThreadContext current(context_);
        playing_ = true;
        fillQueue();
        if (!queue_.empty())
            alSourcePlay(source_);
        alGetError();
    }
    wake_.notify_all();
    return true;
}

void MusicPlayer::pause()
{
    std::lock_guard<std::mutex> lock(mutex_);
    ScopedThreadContext current(context_);
    // Must be cleared along with the pause, because service restarts any source that is not
    // playing while this is true. The queue is kept, so play continues from the same spot.
    playing_ = false;
    alSourcePause(source_);
    alGetError();
}

void MusicPlayer::stop()
{
    pause();
}

bool MusicPlayer::isPlaying() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return playing_;
}

double MusicPlayer::currentTime() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    sf_count_t frame = readFrame_;
    if (!queue_.empty())
    {
        ScopedThreadContext current(context_);
        ALint offset = 0;
        alGetSourcei(source_, AL_SAMPLE_OFFSET, &offset);
        alGetError();
        sf_count_t left = offset;
        // The offset counts from the start of the oldest queued buffer, so the loop walks the
        // queue to find the buffer it falls in. The end of the last buffer is the answer if it
        // lies beyond them all.
        frame = queue_.back().startFrame + queue_.back().frames;
        for (const QueuedBuffer& queued : queue_)
        {
            if (left < queued.frames)
            {
                frame = queued.startFrame + left;
                break;
            }
            left -= queued.frames;
        }
    }
    // The remainder folds a buffer that crosses the loop point: start 8192 plus offset 3000 in a
    // 10000-frame file gives frame 1192.
    return static_cast<double>(frame % info_.frames) / info_.samplerate;
}

void MusicPlayer::setCurrentTime(double seconds)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ScopedThreadContext current(context_);
        // Negative and non-finite times become 0, and the next line caps the frame at the file's
        // end: 2.5 s at 44100 Hz is frame 110250.
        const double clamped = std::isfinite(seconds) ? std::max(0.0, seconds) : 0.0;
        const auto frame = std::min(static_cast<sf_count_t>(clamped * info_.samplerate), info_.frames);
        // Drops audio decoded from the old position, which would otherwise be heard before the new
        // one.
        flush();
        readFrame_ = sf_seek(file_, frame, SEEK_SET) < 0 ? 0 : frame;
        endOfData_ = false;
        if (playing_)
        {
            fillQueue();
            if (!queue_.empty())
                alSourcePlay(source_);
        }
        alGetError();
    }
    wake_.notify_all();
}

double MusicPlayer::duration() const
{
    return static_cast<double>(info_.frames) / info_.samplerate;
}

float MusicPlayer::volume() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return volume_;
}

void MusicPlayer::setVolume(float volume)
{
    std::lock_guard<std::mutex> lock(mutex_);
    ScopedThreadContext current(context_);
    volume_ = volume;
    alSourcef(source_, AL_GAIN, volume);
    alGetError();
}

int64_t MusicPlayer::numberOfLoops() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return numberOfLoops_;
}

void MusicPlayer::setNumberOfLoops(int64_t loops)
{
    std::lock_guard<std::mutex> lock(mutex_);
    numberOfLoops_ = loops;
    // The count restarts from now: a value of 2 set before playback gives three passes in all.
    loopsLeft_ = loops;
    // The queue may already hold the file's end: decoding goes on from there into the loop.
    if (loops != 0)
        endOfData_ = false;
}

} // namespace e2daudio
