/*
 * Checks the speech balloon that visitors show: its font and lifetime, whether each line of text
 * fits its panel, and where the panel goes near the screen's edges. A pop is given its message,
 * added to a parent and shown; its balloon then exists until its time is up, while the pop itself
 * stays. Geometry is read only after at least one frame has passed. The last test also hangs the
 * pop on a follower over a character and runs the home layer's placing pass by hand.
 */
#include "scenes/home/CCharacterMessagePop.h"

#include "Classes/scenes/home/HomeFixture.h"
#include "common/CBaseScene.h"
#include "common/COverlayFollower.h"
#include "core/Director.h"
#include "data/CDatabase.h"
#include "data/CDatabaseVisitorTalk.h"
#include "scene/Sprite.h"
#include "scenes/home/CHomeLayer.h"
#include "text/Label.h"
#include "ui/Scale9Sprite.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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
    // One frame and 1.5 s keep the balloon just short of its 1.6 s; the further 0.15 s takes it
    // past, to about 1.65 s. The two checks therefore hold the lifetime between those bounds.
    seconds(1.5f);
    EXPECT_NE(pop->getBalloon(), nullptr);
    seconds(0.15f);
    EXPECT_EQ(pop->getBalloon(), nullptr);
    EXPECT_EQ(pop->getParent(), scene) << "the empty pop stays with its character";
}

TEST_F(CCharacterMessagePopTest, EveryVisitorLineStaysInsideItsPanel)
{
    ProbeScene* scene = runCockpitScene();
    ASSERT_NE(scene, nullptr);
    const std::vector<CVisitorTalkData> lines = CDatabase::getVisitorTalkDatabase()->getAllData();
    ASSERT_FALSE(lines.empty());
    // Takes the lines from the visitor database, so a line added there later is measured as well.
    std::vector<std::string> talks;
    for (const CVisitorTalkData& line : lines)
        talks.push_back(line.message);
    // The line seen running past the screen's edge at rank 9, as it was shown.
    talks.push_back("年纪大了，也还是爱逛市场呢");
    // Counts the texts that needed more than one line, to prove that the wrapping was put to the
    // test at all.
    int wrapped = 0;
    for (const std::string& talk : talks)
    {
        SCOPED_TRACE(talk);
        CCharacterMessagePop* pop = CCharacterMessagePop::create();
        ASSERT_NE(pop, nullptr);
        pop->setMessage(talk);
        // Well away from the sides, so that only the text's size against its panel matters here.
        pop->setPosition(e2d::Vec2(320.0f, 300.0f));
        scene->addChild(pop);
        pop->show();
        frame();
        e2d::Label* label = pop->getBalloon()->getMessageLabel();
        // A fallback font would have other glyph widths and make the measured boxes worthless, so
        // the test stops here if the font differs.
        ASSERT_EQ(label->getTTFConfig().fontFilePath, CCharacterMessageNode::kFontFile);
        // The balloon offers no getter for its panel here, so it is found by type among the
        // layer's children.
        e2d::Node* panel = nullptr;
        for (e2d::Node* child : pop->getBalloon()->getLayer()->getChildren())
        {
            if (dynamic_cast<e2d::ui::Scale9Sprite*>(child) != nullptr)
                panel = child;
        }
        ASSERT_NE(panel, nullptr);
        // The text's box (its longest line by its lines) inside the panel's, both in the balloon's
        // own space.
        const e2d::Rect box = panel->getBoundingBox();
        const e2d::Rect text = label->getBoundingBox();
        EXPECT_GE(text.getMinX(), box.getMinX());
        EXPECT_LE(text.getMaxX(), box.getMaxX());
        EXPECT_GE(text.getMinY(), box.getMinY());
        EXPECT_LE(text.getMaxY(), box.getMaxY());
        // The comparison adds 1 for a text of two or more lines and 0 otherwise.
        wrapped += label->getStringNumLines() > 1;
        // Taken out before the next text, so that balloons do not pile up in the scene over the
        // loop.
        pop->removeFromParentAndCleanup(true);
    }
    EXPECT_GT(wrapped, 0) << "the longest lines take two";
}

TEST_F(CCharacterMessagePopTest, OverACharacterAtTheEdgeThePanelMovesInsideTheFrameAndTheTailStays)
{
    // The square's scene: its frame's border covers the screen's outer points.
    ProbeScene* scene = ProbeScene::create("framed");
    ASSERT_NE(scene, nullptr);
    // Cockpit and frame are enabled before the scene runs; the check on getFrame below confirms
    // that the frame was built.
    scene->setCockpitEnabled(true);
    scene->setFrameEnabled(true);
    runScene(scene);
    ASSERT_NE(scene->getFrame(), nullptr);
    const float width = e2d::Director::getInstance()->getVisibleSize().width;
    const float border = CBaseScene::kFrameBorder;
    struct Case
    {
        float x;
        float panelLeft; // expected world x of the panel's left side, or < 0 when it stays centred
    };
    // The square's balloon layer, over the characters, whose pass the test runs as the square does.
    e2d::Node* balloons = e2d::Node::create();
    scene->addChild(balloons);
    // The panel is 280 wide, so 140 lie on each side of its centre. At 10 points from the right
    // edge a centred panel would end 130 points beyond it, so it must stop with its right side on
    // the border, its left side 280 further in. At 10 points from the left edge its left side
    // rests on the border instead. In the middle nothing moves.
    for (const Case& c :
         {Case{width - 10.0f, width - border - 280.0f}, Case{10.0f, border}, Case{width / 2, -1.0f}})
    {
        SCOPED_TRACE(c.x);
        e2d::Node* character = e2d::Node::create();
        character->setPosition(e2d::Vec2(c.x, 300.0f));
        scene->addChild(character);
        CCharacterMessagePop* pop = CCharacterMessagePop::create();
        ASSERT_NE(pop, nullptr);
        pop->setMessage("年纪大了，也还是爱逛市场呢");
        COverlayFollower* follower = COverlayFollower::create(character, pop, e2d::Vec2::ZERO);
        ASSERT_NE(follower, nullptr);
        balloons->addChild(follower);
        // Puts the follower on its character before the balloon is shown, so that the panel is
        // placed from the right spot.
        follower->follow();
        pop->show();
        seconds(0.3f);
        ASSERT_NE(pop->getBalloon(), nullptr);
        e2d::Node* layer = pop->getBalloon()->getLayer();
        e2d::Node* panel = nullptr;
        e2d::Node* tail = nullptr;
        for (e2d::Node* child : layer->getChildren())
        {
            // The layer holds the panel as a scale-nine sprite and the tail as a plain one, so the
            // type tells them apart.
            if (dynamic_cast<e2d::ui::Scale9Sprite*>(child) != nullptr)
                panel = child;
            else if (dynamic_cast<e2d::Sprite*>(child) != nullptr)
                tail = child;
        }
        ASSERT_NE(panel, nullptr);
        ASSERT_NE(tail, nullptr);
        const float panelX = layer->convertToWorldSpace(panel->getPosition()).x;
        const float labelX = layer->convertToWorldSpace(pop->getBalloon()->getMessageLabel()->getPosition()).x;
        // The tail must still point at the character even where the panel has been pushed aside,
        // and the text must move with the panel.
        EXPECT_FLOAT_EQ(layer->convertToWorldSpace(tail->getPosition()).x, c.x);
        EXPECT_FLOAT_EQ(labelX, panelX);
        if (c.panelLeft < 0.0f)
            EXPECT_FLOAT_EQ(panelX, c.x);
        else
            EXPECT_FLOAT_EQ(panelX - 140.0f, c.panelLeft);
        // A character that walks on to the centre takes its panel back over the tail.
        character->setPositionX(width / 2);
        // One pass must both carry the balloon to the character's new place and undo the earlier
        // shift; a shift kept from the edge would leave the panel off centre here.
        CHomeLayer::placeBalloons(balloons);
        EXPECT_FLOAT_EQ(layer->convertToWorldSpace(panel->getPosition()).x, width / 2);
        // The follower is told to leave before its character is removed, so the next case starts
        // with neither of them.
        follower->leave();
        character->removeFromParent();
    }
}

} // namespace
