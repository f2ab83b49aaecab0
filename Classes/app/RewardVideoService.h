#pragma once

#include <string>

// The rewarded-video service. This platform has none: the stand-in reports a video prepared as
// soon as it is made (or reloaded) while it has an ad to fill, and plays it as a short timed
// stand-in: "shown" at once, "watched to the end" after the play time on the Director's
// scheduler. Tests inject an unsupported system, no fill or a failing play.
class RewardVideoService
{
public:
    // The events the service tells its listener, on the main thread.
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void adShown() = 0;
        virtual void adWatched() = 0;
        virtual void playFailed() = 0;
        virtual void fetchCompleted() = 0;
        virtual void fetchFailed() = 0;
        virtual void informationFailed() = 0;
    };

    static constexpr float kDefaultPlaySeconds = 1.0f;

    // The listener is not owned and must outlive the service.
    RewardVideoService(const std::string& appId, Listener* listener);
    ~RewardVideoService();

    RewardVideoService(const RewardVideoService&) = delete;
    RewardVideoService& operator=(const RewardVideoService&) = delete;

    bool isSupported() const { return supported_; }
    bool isPrepared() const { return prepared_; }
    bool isPlaying() const { return playing_; }
    // Plays the prepared video; fails (told to the listener) when none is prepared.
    void play();
    // Fetches a new video.
    void reload();

    const std::string& getAppId() const { return appId_; }
    int getPlayCount() const { return plays_; }
    int getReloadCount() const { return reloads_; }

    void setSupportedForTest(bool supported) { supported_ = supported; }
    // Whether the next fetches find a video.
    void setFillAvailableForTest(bool available) { fillAvailable_ = available; }
    void setPlayFailsForTest(bool fails) { playFails_ = fails; }
    void setPlaySecondsForTest(float seconds) { playSeconds_ = seconds; }

private:
    void fetch();
    void finishPlay();

    std::string appId_;
    Listener* listener_ = nullptr; // not owned
    bool supported_ = true;
    bool fillAvailable_ = true;
    bool playFails_ = false;
    bool prepared_ = false;
    bool playing_ = false;
    float playSeconds_ = kDefaultPlaySeconds;
    int plays_ = 0;
    int reloads_ = 0;
};
