#pragma once

#include "core/Ref.h"

#include <string>

// The video widget's platform half. This platform has no movie player: the wrapper keeps a
// recording stand-in player and reports its state changes to the widget as the Part's events.
// Main thread only.

namespace e2d {

// The engine widget that hears the player's events (not owned).
class VideoEventReceiver
{
public:
    enum EventType
    {
        PLAYING = 0,
        PAUSED = 1,
        STOPPED = 2,
        COMPLETED = 3,
    };
    virtual ~VideoEventReceiver() = default;
    virtual void onPlayEvent(int event) = 0;
};

class UIVideoViewWrapperIos : public Ref
{
public:
    enum class PlaybackState
    {
        STOPPED,
        PLAYING,
        PAUSED,
        INTERRUPTED,
    };
    enum class Source
    {
        FILE = 0,
        URL = 1,
    };
    struct MoviePlayer
    {
        Source source = Source::FILE;
        std::string path;
        PlaybackState state = PlaybackState::STOPPED;
        bool aspectFit = false;
        bool fullScreen = false;
        bool hidden = false;
        int left = 0;
        int top = 0;
        int width = 0;
        int height = 0;
        double playbackTime = 0.0;
    };

    // Autoreleased; `widget` may be null.
    static UIVideoViewWrapperIos* create(VideoEventReceiver* widget);

    // Replaces the current player: kind 1 streams the URL, any other kind plays the file.
    void setURL(int sourceKind, const std::string& pathOrUrl);
    void setFrame(int left, int top, int width, int height);
    void play();
    void pause();
    void stop();
    void resume();
    void seekTo(double seconds);
    void setVisible(bool visible);
    void setFullScreenEnabled(bool enabled);
    bool isFullScreenEnabled() const;
    void setKeepRatioEnabled(bool enabled);

    bool hasPlayer() const { return hasPlayer_; }
    const MoviePlayer& getMoviePlayer() const { return player_; }
    void setWidget(VideoEventReceiver* widget) { videoPlayer_ = widget; }

    // The player's notifications.
    void videoFinished();
    void playStateChange();

private:
    UIVideoViewWrapperIos() = default;
    void setState(PlaybackState state);

    int left_ = 0;
    int top_ = 0;
    int width_ = 0;
    int height_ = 0;
    bool keepRatioEnabled_ = false;
    VideoEventReceiver* videoPlayer_ = nullptr; // not owned
    bool hasPlayer_ = false;
    MoviePlayer player_;
};

} // namespace e2d
