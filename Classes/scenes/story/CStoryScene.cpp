/*
 * Plays one story as an event and, when it ends, records it, grants its reward and chooses what
 * comes next. A finish callback given to setup takes over the choice; without one the scene routes
 * itself. The closing chain runs from the final story to the partner choice, then to the chosen
 * partner's story, the ending and the congratulations, with the partner's number carried along as
 * the branch. Saving and rewards come before the routing.
 */
#include "scenes/story/CStoryScene.h"

#include "app/Analytics.h"
#include "common/CommonDefines.h"
#include "common/achievement/AchievementChecker.h"
#include "common/window/CMessageWindow.h"
#include "data/CDatabase.h"
#include "data/CSavedataStory.h"
#include "data/CSavedataTalk.h"
#include "data/CSavedataUser.h"
#include "data/CSavedataUtility.h"
#include "library/StringUtility.h"
#include "scenes/home/CHomeScene.h"
#include "scenes/story/CCongratsScene.h"
#include "scenes/story/CPartnerSelectWindow.h"

#include <cstdio>
#include <new>
#include <utility>

namespace {
constexpr std::uint32_t kTalkOpeningStory = 4;
constexpr std::uint32_t kTalkOpenedByStory = 303;
constexpr std::uint32_t kFirstPartnerStory = 31;
constexpr std::uint32_t kLastPartnerStory = 37;
constexpr std::uint32_t kStoryAchievements = 1;
} // namespace

CStoryScene* CStoryScene::create()
{
    auto* scene = new (std::nothrow) CStoryScene();
    if (scene != nullptr && scene->init())
    {
        scene->autorelease();
        return scene;
    }
    delete scene;
    return nullptr;
}

void CStoryScene::setup(const CStoryData& story, std::uint32_t branch, std::function<void()> onFinish)
{
    // Kept because canSkip and onFinish need the story's id and data after setup has returned.
    story_ = story;
    setEvent(static_cast<int>(story.eventNo), static_cast<int>(branch), std::move(onFinish));
}

bool CStoryScene::canSkip() const
{
    // Both the story's own data and the save must allow it; onFinish sets the save's mark at the
    // end of a playing.
    return story_.skippable && CSavedataUtility::getSavedataStory()->isSkippable(story_.id);
}

void CStoryScene::onFinish()
{
    trackEvent("ストーリー", "播放完毕", story_.title, static_cast<int>(story_.id));
    CSavedataStory* stories = CSavedataUtility::getSavedataStory();
    // Must be read before setPlayed below, or every playing would look like a repeat and no reward
    // would be given.
    const bool playedBefore = stories->isPlayed(story_.id);
    // True when no finish callback was given, so this scene picks the next one.
    const bool routed = !getFinishCallback();
    const bool otherStory = story_.id != kEnding && story_.id != kPartnerStory && story_.id != kFinalStory &&
                            (story_.id < kFirstPartnerStory || story_.id > kLastPartnerStory);
    // A reward needs a first playing, a story outside the closing chain and no callback. With an
    // increase of 5, the first playing adds 5 to the maximum and 5 to the current stamina; a
    // second adds nothing.
    const bool rewarded = routed && otherStory && !playedBefore && story_.staminaIncrease > 0;
    // The final story is not marked at its own end but when the ending finishes, further down.
    if (story_.id != kFinalStory)
    {
        stories->setPlayed(story_.id, true);
        stories->setSkippable(story_.id, true);
        if (story_.id == kTalkOpeningStory)
        {
            CSavedataUtility::getSavedataTalk()->setEnabled(kTalkOpenedByStory, true);
        }
        // Granted with the played mark: leaving while the window is up must not lose it.
        if (rewarded)
        {
            CSavedataUser* user = CSavedataUtility::getSavedataUser();
            user->addStaminaMax(story_.staminaIncrease);
            user->addStamina(story_.staminaIncrease);
        }
    }
    if (!routed)
    {
        getFinishCallback()();
    }
    else if (story_.id == kEnding)
    {
        stories->setPlayed(kFinalStory, true);
        stories->setSkippable(kFinalStory, true);
        changeScene(CCongratsScene::create());
    }
    else if (story_.id == kPartnerStory)
    {
        if (CPartnerSelectWindow* window = CPartnerSelectWindow::create())
        {
            addChildAtZOrder(window, kLogWindowZOrder);
            window->show([this](unsigned partner) {
                CStoryScene* next = CStoryScene::create();
                if (next == nullptr)
                {
                    return;
                }
                // The partner's number selects the story and is also its branch: partner 3 plays
                // kPartnerStory + 3 with branch 3.
                next->setup(CDatabase::getStoryDatabase()->getDataWithID(kPartnerStory + partner), partner, nullptr);
                changeScene(next);
            });
        }
    }
    else if (story_.id == kFinalStory)
    {
        changeToStory(kPartnerStory, getBranch(), 2.0f);
    }
    else if (story_.id >= kFirstPartnerStory && story_.id <= kLastPartnerStory)
    {
        // Both ends of the range count, 31 and 37 included. The branch goes on, so the ending
        // knows the partner.
        changeToStory(kEnding, getBranch(), 2.0f);
    }
    else if (!rewarded)
    {
        changeToHome();
    }
    else
    {
        char text[160];
        // Writes at most 160 bytes with the terminator; longer text would be cut off.
        std::snprintf(text, sizeof text, "因世界树的果实的力量，体力最大值上升%u！", story_.staminaIncrease);
        CMessageWindow* window = CMessageWindow::createInRunningScene();
        if (window == nullptr)
        {
            // The reward is already granted, so only its announcement is lost.
            changeToHome();
        }
        else
        {
            window->setup("获得奖励", text, "OK", [this] { changeToHome(); });
            window->show(true);
        }
    }
    // Reached on every route, after the played marks and the stamina are updated.
    checkAchievements(kStoryAchievements);
}

void CStoryScene::changeToStory(std::uint32_t id, int branch, float seconds)
{
    CStoryScene* next = CStoryScene::create();
    if (next == nullptr)
    {
        return;
    }
    // The null callback makes the next story route itself when it ends, which keeps the chain
    // going.
    next->setup(CDatabase::getStoryDatabase()->getDataWithID(id), static_cast<std::uint32_t>(branch), nullptr);
    changeSceneWithFade(next, e2d::Color3B(0, 0, 0), seconds);
}

void CStoryScene::changeToHome()
{
    CHomeScene* home = CHomeScene::create();
    if (home == nullptr)
    {
        return;
    }
    // Set before the scene change, so the home scene has it by the time it enters.
    home->setSkipStoryCheck(true);
    changeSceneWithFade(home, e2d::Color3B(0, 0, 0), 1.0f);
}
