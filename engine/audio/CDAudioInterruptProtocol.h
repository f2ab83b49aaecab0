#pragma once

// Mute and enable switches shared by every audio object, so a group can pass them on.
class CDAudioInterruptProtocol
{
public:
    virtual ~CDAudioInterruptProtocol() = default;

    virtual bool mute() const = 0;
    virtual void setMute(bool muteValue) = 0;
    virtual bool enabled() const = 0;
    virtual void setEnabled(bool enabledValue) = 0;
};
