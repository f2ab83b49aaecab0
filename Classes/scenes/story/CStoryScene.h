#pragma once

#include "common/CBaseScene.h"
#include "data/CDatabaseStory.h"

#include <cstdint>
#include <functional>

// The scene that plays a story chapter's event script and then runs its on-finish callback.
// TODO: the script player; until it is built the story ends as soon as the scene has come in.
class CStoryScene : public CBaseScene
{
public:
    // Autoreleased; null on failure.
    static CStoryScene* create();

    // The chapter to play, its branch and what runs when the story has ended (once).
    void setup(const CStoryData& story, std::uint32_t branch, std::function<void()> onFinish);
    void onEnterTransitionDidFinish() override;

    const CStoryData& getStory() const { return story_; }
    std::uint32_t getBranch() const { return branch_; }

private:
    CStoryScene() = default;

    CStoryData story_;
    std::uint32_t branch_ = 0;
    std::function<void()> onFinish_;
};
