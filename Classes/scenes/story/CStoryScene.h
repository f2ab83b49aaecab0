#pragma once

#include "data/CDatabaseStory.h"
#include "scenes/event/CEventScene.h"

#include <cstdint>
#include <functional>

// Plays a story chapter and decides where the story goes next: home (with the stamina reward of a
// first viewing), the next chapter, the partner choice or the congratulations scene; an owner's
// callback decides instead when given.
class CStoryScene : public CEventScene
{
public:
    // Story 29 is marked played only by the ending, 38.
    static constexpr std::uint32_t kFinalStory = 29;
    static constexpr std::uint32_t kPartnerStory = 30;
    static constexpr std::uint32_t kEnding = 38;

    // Autoreleased; null on failure.
    static CStoryScene* create();

    // The chapter to play, its branch and, when given, what runs instead of the story's own
    // routing (once).
    void setup(const CStoryData& story, std::uint32_t branch, std::function<void()> onFinish);

    bool canSkip() const override;
    void onFinish() override;

    const CStoryData& getStory() const { return story_; }

private:
    CStoryScene() = default;

    // The story that follows the chapter, with branch, through a fade of seconds through black.
    void changeToStory(std::uint32_t id, int branch, float seconds);
    void changeToHome();

    CStoryData story_;
};
