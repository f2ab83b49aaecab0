#include "scenes/home/CCharacterMessagePop.h"

#include "Classes/scenes/home/HomeFixture.h"
#include "text/Label.h"

#include <gtest/gtest.h>

namespace {

class CCharacterMessagePopTest : public HomeTest
{
};

TEST_F(CCharacterMessagePopTest, TheBalloonSpeaksInTheDotFontAndIsGoneAfterOnePointSixSeconds)
{
    ProbeScene* scene = runCockpitScene();
    ASSERT_NE(scene, nullptr);
    CCharacterMessagePop* pop = CCharacterMessagePop::create();
    ASSERT_NE(pop, nullptr);
    pop->setMessage("好香的味道！");
    scene->addChild(pop);
    pop->show();
    frame();
    ASSERT_NE(pop->getBalloon(), nullptr);
    e2d::Label* label = pop->getBalloon()->getMessageLabel();
    EXPECT_EQ(label->getString(), "好香的味道！");
    EXPECT_EQ(label->getTTFConfig().fontFilePath, "DotGothic12Std-M.otf");
    seconds(1.5f);
    EXPECT_NE(pop->getBalloon(), nullptr);
    seconds(0.15f);
    EXPECT_EQ(pop->getBalloon(), nullptr);
    EXPECT_EQ(pop->getParent(), scene) << "the empty pop stays with its character";
}

} // namespace
