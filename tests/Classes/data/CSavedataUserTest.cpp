/*
 * Checks the player's save part on its own: defaults, limits of the setters and adders, and the
 * exchange with a JSON object. Limits are tested through a table in which each row changes a fresh
 * part and reads one value back. The last two tests go through readObject and writeObject, because
 * the stored keys and the stored values follow other rules than the setters.
 */
#include "data/CSavedataUser.h"

#include "SaveFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using CSavedataUserTest = SaveDataTest;

TEST_F(CSavedataUserTest, NewPartHoldsTheDefaults)
{
    auto user = makePart<CSavedataUser>();
    EXPECT_EQ(user->getName(), "午饭");
    EXPECT_EQ(user->getStamina(), 20u);
    EXPECT_EQ(user->getStaminaMax(), 20u);
    EXPECT_EQ(user->getRank(), 0u);
    EXPECT_EQ(user->getSupportId(), "-");
    EXPECT_FALSE(user->isDirty());
    JsonObject object;
    user->writeObject(object);
    // Counts the written keys, so adding or dropping a saved field has to be matched here.
    EXPECT_EQ(object.size(), 53u);
}

TEST_F(CSavedataUserTest, SettersAndAddersStopAtTheirBounds)
{
    // One row is one change and one reading; the lambdas let a single loop cover getters and
    // setters of different fields.
    struct Case
    {
        const char* name;
        std::function<void(CSavedataUser&)> change;
        std::function<std::uint32_t(const CSavedataUser&)> read;
        std::uint32_t expected;
    };
    const Case kCases[] = {
        {"money add",
         [](CSavedataUser& u) {
             // 99999990 + 50 = 100000040, which is cut to 99999999.
             u.setMoney(99999990);
             u.addMoney(50);
         },
         [](const CSavedataUser& u) { return u.getMoney(); }, 99999999},
        {"money sub",
         [](CSavedataUser& u) {
             u.setMoney(30);
             u.subMoney(100);
         },
         [](const CSavedataUser& u) { return u.getMoney(); }, 0},
        {"money add wraps before the bound",
         [](CSavedataUser& u) {
             // The sum is formed in 32 bits before the limit is applied: 5 + 0xFFFFFFFF wraps to
             // 4, and 4 is within the limit.
             u.setMoney(5);
             u.addMoney(0xFFFFFFFFu);
         },
         [](const CSavedataUser& u) { return u.getMoney(); }, 4},
        {"stamina add", [](CSavedataUser& u) { u.addStamina(7); },
         [](const CSavedataUser& u) { return u.getStamina(); }, 20},
        {"stamina set under a raised maximum",
         [](CSavedataUser& u) {
             // The maximum is raised first because setStamina cuts to the current maximum: 40
             // becomes 25. The reverse does not hold, as the next row shows: lowering the maximum
             // to 5 leaves a stamina of 20.
             u.setStaminaMax(25);
             u.setStamina(40);
         },
         [](const CSavedataUser& u) { return u.getStamina(); }, 25},
        {"lowered maximum keeps stamina", [](CSavedataUser& u) { u.setStaminaMax(5); },
         [](const CSavedataUser& u) { return u.getStamina(); }, 20},
        {"stamina maximum", [](CSavedataUser& u) { u.addStaminaMax(5000); },
         [](const CSavedataUser& u) { return u.getStaminaMax(); }, 999},
        {"eggs", [](CSavedataUser& u) { u.setEgg(100000); }, [](const CSavedataUser& u) { return u.getEgg(); }, 99999},
        {"support eggs", [](CSavedataUser& u) { u.addSupportEgg(100000); },
         [](const CSavedataUser& u) { return u.getSupportEgg(); }, 99999},
        {"manpuku", [](CSavedataUser& u) { u.setManpuku(13); }, [](const CSavedataUser& u) { return u.getManpuku(); },
         12},
        {"rank", [](CSavedataUser& u) { u.setRank(100); }, [](const CSavedataUser& u) { return u.getRank(); }, 99},
        {"notified rank", [](CSavedataUser& u) { u.addNotifiedRank(100); },
         [](const CSavedataUser& u) { return u.getNotifiedRank(); }, 99},
        {"bonus state unbounded", [](CSavedataUser& u) { u.setSecretBonusState(7); },
         [](const CSavedataUser& u) { return u.getSecretBonusState(); }, 7},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        auto user = makePart<CSavedataUser>();
        c.change(*user);
        EXPECT_EQ(c.read(*user), c.expected);
        // Holds even where the value stays the same, as with 7 stamina added to a full 20.
        EXPECT_TRUE(user->isDirty());
    }
}

TEST_F(CSavedataUserTest, TutorialFlagsAreStoredFromIndexZero)
{
    auto user = makePart<CSavedataUser>();
    // Steps run from 1 to 36. Steps 0 and 37 lie just outside and must be ignored, not written to
    // a neighbouring flag.
    user->setTutorialShown(23, true);
    user->setTutorialShown(0, true);
    user->setTutorialShown(37, true);
    EXPECT_TRUE(user->isTutorialShown(23));
    EXPECT_FALSE(user->isTutorialShown(0));
    EXPECT_FALSE(user->isTutorialShown(37));
    JsonObject object;
    user->writeObject(object);
    // The key number is the step minus one, so step 23 is stored as trl_22 and the last key is
    // trl_35.
    EXPECT_EQ(object.at("trl_22"), true);
    EXPECT_EQ(object.at("trl_23"), false);
    EXPECT_EQ(object.count("trl_36"), 0u);
}

TEST_F(CSavedataUserTest, LoadClearsTutorialFlagsWithoutKeysAndKeepsStoredStamina)
{
    auto user = makePart<CSavedataUser>();
    // Set before the load to show that a flag whose key is absent is cleared, not kept.
    user->setTutorialShown(1, true);
    user->setTutorialShown(36, true);
    JsonObject object;
    object["st"] = 300.0;
    // trl_35 belongs to step 36.
    object["trl_35"] = true;
    user->readObject(object);
    EXPECT_FALSE(user->isTutorialShown(1));
    EXPECT_TRUE(user->isTutorialShown(36));
    // The bound applies only when the game sets the value.
    EXPECT_EQ(user->getStamina(), 300u);
}

} // namespace
