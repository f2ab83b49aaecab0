/*
 * Opens the status scene on prepared save data and compares its labels with that data. It then
 * changes the data to show that the labels keep their loaded values, and finally presses the back
 * button and looks for the main menu in the home scene that follows.
 */
#include "scenes/home/CStatusScene.h"

#include "Classes/scenes/home/HomeFixture.h"
#include "cockpit/CCockpit.h"
#include "cockpit/CMainMenuWindow.h"
#include "data/CSavedataShop.h"
#include "text/Label.h"

#include <gtest/gtest.h>

namespace {

class CStatusSceneTest : public HomeTest
{
};

TEST_F(CStatusSceneTest, TheFiguresAreReadOnceWithThousandsCommas)
{
    user()->setRank(12);
    shop()->addSalesTotal(2, 99999999);
    CStatusScene* status = CStatusScene::create();
    ASSERT_NE(status, nullptr);
    runScene(status);
    CStatusLayer* layer = status->getLayer();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getSalesLabel()->getString(), "99,999,999G");
    EXPECT_EQ(layer->getRankLabel()->getString(), "12");
    EXPECT_EQ(layer->getVisitorLabel()->getString(), "0人");
    EXPECT_EQ(layer->getNameLabel()->getString(), user()->getName());
    // Changes the saved total behind the open scene; the frames after it give a refreshing label
    // the chance to show the new figure.
    shop()->addSalesTotal(2, 1);
    frames(5);
    EXPECT_EQ(layer->getSalesLabel()->getString(), "99,999,999G") << "read only when loaded";
    layer->onBackButtonPushed(nullptr, e2d::extension::Control::EventType::TOUCH_UP_INSIDE);
    seconds(0.5f);
    auto* home = dynamic_cast<CHomeScene*>(director_->getRunningScene());
    ASSERT_NE(home, nullptr);
    // Back to the main menu the status was opened from, over the square.
    int menus = 0;
    // Windows of other types add nothing, so a result of 1 rules out both a missing menu and a
    // second one.
    for (e2d::Node* child : home->getCockpit()->getWindowNode()->getChildren())
        menus += dynamic_cast<CMainMenuWindow*>(child) != nullptr ? 1 : 0;
    EXPECT_EQ(menus, 1);
}

} // namespace
