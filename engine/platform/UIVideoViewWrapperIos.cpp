/*
 * Turns playback commands into a recorded player state and tells the widget when that state
 * changes. Commands that change the state go through setState, which ignores them until setURL has
 * installed a player, then hands the new state to playStateChange to be sent as an event.
 */
#include "platform/UIVideoViewWrapperIos.h"

#include "core/Log.h"

#include <new>

namespace e2d {

UIVideoViewWrapperIos* UIVideoViewWrapperIos::create(VideoEventReceiver* widget)
{
    auto* wrapper = new (std::nothrow) UIVideoViewWrapperIos();
    if (!wrapper)
        return nullptr;
    wrapper->videoPlayer_ = widget;
    wrapper->autorelease();
    return wrapper;
}

void UIVideoViewWrapperIos::setURL(int sourceKind, const std::string& pathOrUrl)
{
    // The old player goes quietly: its observers are removed before it stops.
    player_ = MoviePlayer();
    player_.source = sourceKind == 1 ? Source::URL : Source::FILE;
    player_.path = pathOrUrl;
    // The new record starts stopped, visible, windowed and with a zero frame, so the ratio choice
    // is copied in here; the remembered frame follows in play().
    player_.aspectFit = keepRatioEnabled_;
    hasPlayer_ = true;
    log("UIVideoViewWrapperIos: no movie player on this platform; recording only");
}

void UIVideoViewWrapperIos::setFrame(int left, int top, int width, int height)
{
    // Kept even without a player, so a frame set before setURL is not lost.
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    if (!hasPlayer_)
        return;
    player_.left = left;
    player_.top = top;
    player_.width = width;
    player_.height = height;
}

void UIVideoViewWrapperIos::setState(PlaybackState state)
{
    // Dropping an unchanged state avoids repeated events: play() called twice sends one PLAYING,
    // and stop() on a fresh player sends nothing.
    if (!hasPlayer_ || player_.state == state)
        return;
    player_.state = state;
    playStateChange();
}

void UIVideoViewWrapperIos::play()
{
    if (!hasPlayer_)
        return;
    // Fills the zero frame left by setURL before the widget hears PLAYING.
    setFrame(left_, top_, width_, height_);
    setState(PlaybackState::PLAYING);
}

void UIVideoViewWrapperIos::pause()
{
    setState(PlaybackState::PAUSED);
}

void UIVideoViewWrapperIos::stop()
{
    setState(PlaybackState::STOPPED);
}

void UIVideoViewWrapperIos::resume()
{
    // A stopped player stays stopped here; starting it takes play().
    if (hasPlayer_ && player_.state == PlaybackState::PAUSED)
        setState(PlaybackState::PLAYING);
}

void UIVideoViewWrapperIos::seekTo(double seconds)
{
    if (hasPlayer_)
        player_.playbackTime = seconds;
}

void UIVideoViewWrapperIos::setVisible(bool visible)
{
    if (hasPlayer_)
        player_.hidden = !visible;
}

void UIVideoViewWrapperIos::setFullScreenEnabled(bool enabled)
{
    if (hasPlayer_)
        player_.fullScreen = enabled;
}

bool UIVideoViewWrapperIos::isFullScreenEnabled() const
{
    return hasPlayer_ && player_.fullScreen;
}

void UIVideoViewWrapperIos::setKeepRatioEnabled(bool enabled)
{
    keepRatioEnabled_ = enabled;
    if (hasPlayer_)
        player_.aspectFit = enabled;
}

void UIVideoViewWrapperIos::videoFinished()
{
    // The state is left as it was, so a stop() after completion still sends STOPPED.
    if (videoPlayer_ && hasPlayer_ && player_.state != PlaybackState::STOPPED)
        videoPlayer_->onPlayEvent(VideoEventReceiver::COMPLETED);
}

void UIVideoViewWrapperIos::playStateChange()
{
    // NOTE: a state change without a widget is checked, not sent.
    if (!videoPlayer_ || !hasPlayer_)
        return;
    switch (player_.state)
    {
    case PlaybackState::STOPPED:
        videoPlayer_->onPlayEvent(VideoEventReceiver::STOPPED);
        break;
    case PlaybackState::PLAYING:
        videoPlayer_->onPlayEvent(VideoEventReceiver::PLAYING);
        break;
    case PlaybackState::PAUSED:
        videoPlayer_->onPlayEvent(VideoEventReceiver::PAUSED);
        break;
    // An interruption has no matching widget event.
    case PlaybackState::INTERRUPTED:
        break;
    }
}

} // namespace e2d
