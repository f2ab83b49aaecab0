#pragma once

#include "audio/CDAudioInterruptProtocol.h"
#include "core/Ref.h"

#include <cstddef>
#include <type_traits>
#include <vector>

// Passes mute and enable switches on to a set of audio objects, which it retains.
class CDAudioInterruptTargetGroup : public e2d::Ref, public CDAudioInterruptProtocol
{
public:
    CDAudioInterruptTargetGroup();
    ~CDAudioInterruptTargetGroup() override;
    CDAudioInterruptTargetGroup(const CDAudioInterruptTargetGroup&) = delete;
    CDAudioInterruptTargetGroup& operator=(const CDAudioInterruptTargetGroup&) = delete;

    // The target takes the group's mute and enabled values. Every audio object is a Ref, so
    // the type itself ensures the group can retain it.
    template <typename Target>
    void addAudioInterruptTarget(Target* target)
    {
        static_assert(std::is_base_of_v<e2d::Ref, Target> && std::is_base_of_v<CDAudioInterruptProtocol, Target>,
                      "an interrupt target is a Ref with mute and enabled switches");
        add(target, target);
    }
    // Removes that very object.
    void removeAudioInterruptTarget(CDAudioInterruptProtocol* target);
    size_t targetCount() const { return children_.size(); }

    bool mute() const override { return mute_; }
    void setMute(bool muteValue) override;
    bool enabled() const override { return enabled_; }
    void setEnabled(bool enabledValue) override;

private:
    struct Child
    {
        e2d::Ref* ref = nullptr; // retained
        CDAudioInterruptProtocol* target = nullptr;
    };
    void add(e2d::Ref* ref, CDAudioInterruptProtocol* target);

    bool mute_ = false;
    bool enabled_ = true;
    std::vector<Child> children_;
};
