#pragma once

#include "audio/CDAudioInterruptProtocol.h"
#include "audio/CDAudioTransportProtocol.h"
#include "core/Ref.h"

#include <AL/al.h>

class CDSoundEngine;

// One OpenAL source held for a caller: the engine's source picking skips it while this lives.
// Retains the engine, so the source it names stays valid.
class CDSoundSource : public e2d::Ref, public CDAudioInterruptProtocol, public CDAudioTransportProtocol
{
public:
    // Made by CDSoundEngine::soundSourceForSound only.
    CDSoundSource(ALuint sourceId, int sourceIndex, CDSoundEngine* engine);
    ~CDSoundSource() override;
    CDSoundSource(const CDSoundSource&) = delete;
    CDSoundSource& operator=(const CDSoundSource&) = delete;

    float pitch();
    void setPitch(float pitch);
    // While muted the gain is only kept for unmuting.
    float gain();
    void setGain(float gain);
    // The X coordinate of the source's position.
    float pan();
    void setPan(float pan);
    bool looping();
    void setLooping(bool looping);
    int soundId() const { return soundId_; }
    // Attaches the engine's buffer; false when the id is out of range or OpenAL refuses.
    bool setSoundId(int soundId);
    bool isPlaying();
    float durationInSeconds() const;
    int lastError() const { return lastError_; }
    ALuint sourceId() const { return sourceId_; }

    bool play() override;
    bool pause() override;
    bool stop() override;
    bool rewind() override;

    bool mute() const override { return mute_; }
    void setMute(bool muteValue) override;
    bool enabled() const override { return enabled_; }
    void setEnabled(bool enabledValue) override;

private:
    ALenum readError();

    int lastError_ = 0;
    ALuint sourceId_ = 0;
    int sourceIndex_ = 0;
    CDSoundEngine* engine_ = nullptr; // retained
    int soundId_ = -1;
    float preMuteGain_ = 1.0f;
    bool enabled_ = true;
    bool mute_ = false;
};
