/*
 * Walks the source tree of layout files and loads each layout through the class that a table names
 * as its owner. The walk decides what is tried and the table only supplies the class, so a new
 * layout without a row fails, while a row whose file has gone is never called. Each row calls the
 * loads template, which reports every member left without a node and says whether the whole tree
 * came up. The loader library is one shared instance, so the game's loaders go in before the first
 * load and come out again in TearDown.
 */
#include "Classes/common/GameSceneFixture.h"
#include "Classes/common/StandardLoaders.h"
#include "cockpit/CCockpitLayer.h"
#include "cockpit/CMainMenuWindowLayer.h"
#include "cockpit/achievement/CAchievementCell.h"
#include "cockpit/achievement/CAchievementWindow.h"
#include "cockpit/book/CBookWindow.h"
#include "cockpit/book/CPunyonListCell.h"
#include "cockpit/book/CPunyonListWindow.h"
#include "cockpit/config/CConfigWindow.h"
#include "cockpit/food/CCookMenu.h"
#include "cockpit/food/CFoodButton.h"
#include "cockpit/food/CFoodDetailWindow.h"
#include "cockpit/food/CHintOpenWindow.h"
#include "cockpit/food/CShopSelectWindow.h"
#include "cockpit/information/CInformationWindow.h"
#include "cockpit/information/CRightsWindow.h"
#include "common/achievement/CAchievementNotification.h"
#include "common/layer/CCustomLoaders.h"
#include "common/window/CMessageWindowLayer.h"
#include "common/window/CTalkWindowLayer.h"
#include "layout-reader/LabelTTFLoader.h"
#include "layout-reader/NodeLoaderLibrary.h"
#include "scenes/develop/CBasicStuffCell.h"
#include "scenes/develop/CBasicStuffWindow.h"
#include "scenes/develop/CCookingResultLayer.h"
#include "scenes/develop/CCookingScene.h"
#include "scenes/develop/CDevelopmentLayer.h"
#include "scenes/develop/CNeoStuffCell.h"
#include "scenes/develop/CNeoStuffWindow.h"
#include "scenes/event/CMessageLogCell.h"
#include "scenes/event/CMessageLogWindow.h"
#include "scenes/home/CAdviserMissionCell.h"
#include "scenes/home/CAdviserWindow.h"
#include "scenes/home/CCharacterMessagePop.h"
#include "scenes/home/CHomeLayer.h"
#include "scenes/home/CStatusScene.h"
#include "scenes/home/CUpgradeCell.h"
#include "scenes/home/CUpgradeWindow.h"
#include "scenes/quest/dungeon/CDungeonLayer.h"
#include "scenes/quest/dungeon/CGetStuffNotification.h"
#include "scenes/quest/select/CDungeonLevelCell.h"
#include "scenes/quest/select/CDungeonLevelSelectWindow.h"
#include "scenes/quest/select/CDungeonSelectLayer.h"
#include "scenes/quest/select/CFoodSelectWindow.h"
#include "scenes/quest/window/CStaminaHealWindow.h"
#include "scenes/shop/CChefScene.h"
#include "scenes/quest/window/CVideoAdWindow.h"
#include "scenes/shop/CDishOpenWindow.h"
#include "scenes/shop/CFeverWindow.h"
#include "scenes/shop/CShopLayer.h"
#include "scenes/shop/CShopMissionWindow.h"
#include "scenes/shop/CTalkListCell.h"
#include "scenes/shop/CTalkListWindow.h"
#include "scenes/shop/order/COrderListCell.h"
#include "scenes/shop/order/COrderListWindow.h"
#include "scenes/shop/order/COrderWindow.h"
#include "scenes/story/CCongratsScene.h"
#include "scenes/story/CNameEntryWindow.h"
#include "scenes/story/COpeningLetter.h"
#include "scenes/story/CPartnerSelectWindow.h"
#include "scenes/story/CReplayScene.h"
#include "scenes/title/CTitleLayer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

// Every layout of the bundle with the class that owns it, read as the game reads it (the game's
// loaders in place), so a layout out of step with its class fails here rather than in play.
class LayoutsLoadTest : public GameSceneTest
{
protected:
    // GoogleTest calls this even when an ASSERT has cut the test body short, so the loaders are
    // put back after a failed run too.
    void TearDown() override
    {
        // Only the names LabelTTF, Scale9Sprite and ControlButton are put back, so a custom loader
        // under a further name needs its own pair of lines in that function.
        restoreStandardLytLoaders();
        // The base class undoes the Director, the GL state and the save data that its SetUp
        // prepared; without this call they would carry over into the next test.
        GameSceneTest::TearDown();
    }
};

// Loaded, with a node for every member the class binds: the code guards a null member and would
// show nothing where a dropped node was.
template <class T>
bool loads(const char* name)
{
    // T and the name are independent of each other: a row that pairs a layout with the wrong class
    // still compiles, as long as that class has createFromLyt and unboundLytMembers, and the
    // mismatch can only show at run time.
    T* root = T::createFromLyt(name);
    // Nothing is reported here; the caller's EXPECT_TRUE turns the false into a failure, and its
    // trace gives the layout's name.
    if (root == nullptr)
        return false;
    // The names are held in a vector of their own, so they stay readable after the cleanup below.
    // Each one gets a non-fatal failure, so a single run lists them all: a layout with two unbound
    // members gives two failures here and a third from the caller's EXPECT_TRUE.
    const std::vector<std::string> unbound = root->unboundLytMembers();
    for (const std::string& member : unbound)
        ADD_FAILURE() << "no node for the member " << member;
    // As a caller removing it would: a timeline still running keeps the tree otherwise.
    root->cleanup();
    // Members left unbound make the result false even though the layout itself loaded.
    return unbound.empty();
}

// One test covers all layouts, so a failure is told apart by the layout name in its trace, not by
// the test's name.
TEST_F(LayoutsLoadTest, EveryLayoutLoadsWithItsClass)
{
    // The key is the file's name without its extension, which need not be the class name:
    // CAchievementCell belongs to CAchievementNode. The lambdas put the loading off, so building
    // the table reads no layout and the loaders can still be registered after it. A key entered
    // twice would silently leave one row, as std::map keeps keys unique.
    const std::map<std::string, std::function<bool()>> owners = {
        {"CTitleLayer", [] { return loads<CTitleLayer>("CTitleLayer"); }},
        {"CAchievementNotification",
         [] { return loads<CAchievementNotificationNode>("CAchievementNotification"); }},
        {"CAchievementWindow", [] { return loads<CAchievementWindowLayer>("CAchievementWindow"); }},
        {"CAchievementCell", [] { return loads<CAchievementNode>("CAchievementCell"); }},
        {"CMessageWindow", [] { return loads<CMessageWindowLayer>("CMessageWindow"); }},
        {"CTalkWindow", [] { return loads<CTalkWindowLayer>("CTalkWindow"); }},
        {"CCockpitLayer", [] { return loads<CCockpitLayer>("CCockpitLayer"); }},
        {"CMainMenuWindow", [] { return loads<CMainMenuWindowLayer>("CMainMenuWindow"); }},
        {"CConfigWindow", [] { return loads<CConfigWindowLayer>("CConfigWindow"); }},
        {"CInformationWindow", [] { return loads<CInformationWindowLayer>("CInformationWindow"); }},
        {"CRightsWindow", [] { return loads<CRightsWindowLayer>("CRightsWindow"); }},
        {"CMessageLogWindow", [] { return loads<CMessageLogWindowLayer>("CMessageLogWindow"); }},
        {"CMessageLogCell", [] { return loads<CMessageLogNode>("CMessageLogCell"); }},
        {"CCookMenuLayer", [] { return loads<CCookMenuLayer>("CCookMenuLayer"); }},
        {"CFoodButton", [] { return loads<CFoodButtonNode>("CFoodButton"); }},
        {"CFoodDetailWindow", [] { return loads<CFoodDetailWindowLayer>("CFoodDetailWindow"); }},
        {"CHintOpenWindow", [] { return loads<CHintOpenWindowLayer>("CHintOpenWindow"); }},
        {"CShopSelectWindow", [] { return loads<CShopSelectWindowLayer>("CShopSelectWindow"); }},
        {"CBookWindow", [] { return loads<CBookWindowLayer>("CBookWindow"); }},
        {"CPunyonListWindow", [] { return loads<CPunyonListWindowLayer>("CPunyonListWindow"); }},
        {"CPunyonListCell", [] { return loads<CPunyonListNode>("CPunyonListCell"); }},
        {"CHomeLayer", [] { return loads<CHomeLayer>("CHomeLayer"); }},
        {"CCharacterMessagePop", [] { return loads<CCharacterMessageNode>("CCharacterMessagePop"); }},
        {"CStatusLayer", [] { return loads<CStatusLayer>("CStatusLayer"); }},
        {"CUpgradeWindow", [] { return loads<CUpgradeWindowLayer>("CUpgradeWindow"); }},
        {"CUpgradeCell", [] { return loads<CUpgradeNode>("CUpgradeCell"); }},
        {"CAdviserWindow", [] { return loads<CAdviserWindowLayer>("CAdviserWindow"); }},
        {"CAdviserMissionCell", [] { return loads<CAdviserMissionCellNode>("CAdviserMissionCell"); }},
        {"CDevelopmentLayer", [] { return loads<CDevelopmentLayer>("CDevelopmentLayer"); }},
        {"CBasicStuffWindow", [] { return loads<CBasicStuffWindowLayer>("CBasicStuffWindow"); }},
        {"CBasicStuffCell", [] { return loads<CBasicStuffNode>("CBasicStuffCell"); }},
        {"CNeoStuffWindow", [] { return loads<CNeoStuffWindowLayer>("CNeoStuffWindow"); }},
        {"CNeoStuffCell", [] { return loads<CNeoStuffNode>("CNeoStuffCell"); }},
        {"CCookingLayer", [] { return loads<CCookingLayer>("CCookingLayer"); }},
        {"CCookingResultLayer", [] { return loads<CCookingResultLayer>("CCookingResultLayer"); }},
        {"CDungeonSelectLayer", [] { return loads<CDungeonSelectLayer>("CDungeonSelectLayer"); }},
        {"CDungeonLevelSelectWindow",
         [] { return loads<CDungeonLevelSelectWindowLayer>("CDungeonLevelSelectWindow"); }},
        {"CDungeonLevelCell", [] { return loads<CDungeonLevelNode>("CDungeonLevelCell"); }},
        {"CFoodSelectWindow", [] { return loads<CFoodSelectWindowLayer>("CFoodSelectWindow"); }},
        {"CStaminaHealWindow", [] { return loads<CStaminaHealWindowLayer>("CStaminaHealWindow"); }},
        {"CDungeonLayer", [] { return loads<CDungeonLayer>("CDungeonLayer"); }},
        {"CGetStuffNotification", [] { return loads<CGetStuffNotificationNode>("CGetStuffNotification"); }},
        {"CVideoAdWindow", [] { return loads<CVideoAdWindowLayer>("CVideoAdWindow"); }},
        {"CShopLayer", [] { return loads<CShopLayer>("CShopLayer"); }},
        {"CFeverWindow", [] { return loads<CFeverWindowLayer>("CFeverWindow"); }},
        {"CDishOpenWindow", [] { return loads<CDishOpenWindowLayer>("CDishOpenWindow"); }},
        {"CShopMissionWindow", [] { return loads<CShopMissionWindowLayer>("CShopMissionWindow"); }},
        {"CChefLayer", [] { return loads<CChefLayer>("CChefLayer"); }},
        {"CTalkListWindow", [] { return loads<CTalkListWindowLayer>("CTalkListWindow"); }},
        {"CTalkListCell", [] { return loads<CTalkListNode>("CTalkListCell"); }},
        {"COrderListWindow", [] { return loads<COrderListWindowLayer>("COrderListWindow"); }},
        {"COrderListCell", [] { return loads<COrderListNode>("COrderListCell"); }},
        {"COrderWindow", [] { return loads<COrderWindowLayer>("COrderWindow"); }},
        {"COpeningLetter", [] { return loads<COpeningLetterLayer>("COpeningLetter"); }},
        {"CNameEntryWindow", [] { return loads<CNameEntryWindowLayer>("CNameEntryWindow"); }},
        {"CPartnerSelectWindow", [] { return loads<CPartnerSelectWindowLayer>("CPartnerSelectWindow"); }},
        {"CCongratsLayer", [] { return loads<CCongratsLayer>("CCongratsLayer"); }},
        {"CReplayLayer", [] { return loads<CReplayLayer>("CReplayLayer"); }},
    };
    // Has to come before the first row is called, because a layout read earlier would be built
    // with whatever loaders the library held until then.
    registerCustomLytLoaders();
    // The folder is found from a path fixed at compile time, not from the working directory. It
    // only supplies names; the loading goes through createFromLyt. If the folder does not exist,
    // the iterator below throws, which fails the test.
    const std::filesystem::path sources = std::filesystem::path(ARBOR_TEST_SOURCE_DIR) / ".." / "resources" / "layouts";
    // Counts the layout files met, so that an empty walk can be told from a good one.
    int seen = 0;
    // Subfolders are included. The order of entries is unspecified, so the layout that fails first
    // may differ between machines.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(sources))
    {
        // The extension includes the dot and the comparison minds case, so a file ending in .JSON
        // would be passed over. Folders are skipped here as well, but the iterator still descends
        // into them.
        if (entry.path().extension() != ".json")
            continue;
        // The folder is dropped along with the extension: CHomeLayer.json gives CHomeLayer
        // wherever it lies. Two files of one name in different folders would therefore share a row
        // and load the same name twice.
        const std::string name = entry.path().stem().string();
        // Adds the layout's name to every failure of this turn, including those raised inside
        // loads, which name only the member.
        SCOPED_TRACE(name);
        ++seen;
        const auto owner = owners.find(name);
        // Fatal, since the end iterator must not be dereferenced on the next line. It ends the
        // whole walk, so layouts not yet reached stay untried until the missing row is added.
        ASSERT_NE(owner, owners.end()) << "a layout without its class in this table";
        // Not fatal, so the walk goes on and one run shows every layout that fails to load or
        // bind.
        EXPECT_TRUE(owner->second());
    }
    // With no layout file found the loop checks nothing, and without this line the test would
    // pass.
    EXPECT_GT(seen, 0);
}

} // namespace
