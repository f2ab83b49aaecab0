/*
 * Checks the defaults of the settings part, the limits on its volumes and popup frequency, and a
 * round trip through a save. Each test makes its own part; the last one also unscrambles the save
 * text to look at single keys before a second part loads it.
 */
#include "data/CSavedataConfig.h"

#include "SaveFixture.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using CSavedataConfigTest = SaveDataTest;

TEST_F(CSavedataConfigTest, NewPartHasEverySwitchOnAndTheDefaultMessage)
{
    auto config = makePart<CSavedataConfig>();
    EXPECT_TRUE(config->isBgm() && config->isSe() && config->isSellsNotification() && config->isStaminaNotification() &&
                config->isManpukuNotification() && config->isAd());
    EXPECT_FLOAT_EQ(config->getBgmVolume(), 0.2f);
    EXPECT_FLOAT_EQ(config->getSeVolume(), 0.4f);
    EXPECT_EQ(config->getPopupFrequency(), 0u);
    const std::string message = config->getShareMessage();
    // Searching backwards from position 0 can match only there, so this tests for a prefix.
    EXPECT_EQ(message.rfind("【<foodname>】完成！\n", 0), 0u);
    EXPECT_EQ(message.substr(message.size() - std::string("\n#世界树市集\n").size()), "\n#世界树市集\n");
}

TEST_F(CSavedataConfigTest, VolumesStayAtMostOneAndNeverBelowZeroOnSub)
{
    auto config = makePart<CSavedataConfig>();
    config->setBgmVolume(1.5f);
    EXPECT_EQ(config->getBgmVolume(), 1.0f);
    // 0.4 minus 0.5 would be -0.1 and stops at 0; the two additions of 0.7 would then reach 1.4
    // and stop at 1.
    config->subSeVolume(0.5f);
    EXPECT_EQ(config->getSeVolume(), 0.0f);
    config->addSeVolume(0.7f);
    config->addSeVolume(0.7f);
    EXPECT_EQ(config->getSeVolume(), 1.0f);
    // A value that is not a number would make the stored text unreadable.
    config->setBgmVolume(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(config->getBgmVolume(), 0.0f);
    // One above the limit of 99999999.
    config->setPopupFrequency(100000000);
    EXPECT_EQ(config->getPopupFrequency(), 99999999u);
}

TEST_F(CSavedataConfigTest, VolumesAreWrittenAsFixedNumbersAndReadBack)
{
    auto config = makePart<CSavedataConfig>();
    config->setNew(2, true);
    config->setNew(4, true);
    config->setShareMessage("new message");
    EXPECT_TRUE(config->isDirty());
    const std::string plain = CSavedataBase::scramble(config->makeSaveText());
    EXPECT_NE(plain.find("\"bgmvolume\":0.200000"), std::string::npos);
    EXPECT_NE(plain.find("\"new_2\":true"), std::string::npos);
    // Flag 4 was set like flag 2, yet it leaves no key in the saved text.
    EXPECT_EQ(plain.find("new_4"), std::string::npos);
    ASSERT_TRUE(config->save(false));

    auto loaded = makePart<CSavedataConfig>();
    ASSERT_TRUE(loaded->load());
    EXPECT_FLOAT_EQ(loaded->getBgmVolume(), 0.2f);
    EXPECT_TRUE(loaded->isNew(2));
    EXPECT_EQ(loaded->getShareMessage(), "new message");
}

} // namespace
