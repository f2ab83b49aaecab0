/*
 * Fills one row of the gathered-ingredient list from the ingredient's record and the save data,
 * then remembers whether the row can be picked. The node draws the contents, while the cell around
 * it keeps a copy of the record and the two flags the list works with. Each row must be given its
 * ingredient by setup before setEnabled, which depends on the flag stored there.
 */
#include "scenes/develop/CNeoStuffCell.h"

#include "common/CommonDefines.h"
#include "data/CSavedataNeoStuff.h"
#include "data/CSavedataUtility.h"
#include "library/ScreenUtility.h"
#include "scene/Sprite.h"
#include "scenes/develop/DevelopParts.h"
#include "text/Label.h"
#include "ui/Scale9Sprite.h"

#include <cstdio>
#include <new>

const CLytBindings<CNeoStuffNode>& CNeoStuffNode::lytBindings()
{
    static const CLytBindings<CNeoStuffNode> bindings{
        "Classes/scenes/develop/CNeoStuffCell",
        {LYT_MEMBER(CNeoStuffNode, mpBackground), LYT_MEMBER(CNeoStuffNode, mpIcon),
         LYT_MEMBER(CNeoStuffNode, mpNameLabel), LYT_MEMBER(CNeoStuffNode, mpStockLabel),
         LYT_MEMBER(CNeoStuffNode, mpDungeonLabel), LYT_MEMBER(CNeoStuffNode, mpTextLabel),
         LYT_MEMBER(CNeoStuffNode, mpCover)},
        {},
        {}};
    return bindings;
}

void CNeoStuffNode::setup(const CNeoStuffData& stuff, bool selectable)
{
    if (mpIcon == nullptr || mpNameLabel == nullptr || mpStockLabel == nullptr || mpDungeonLabel == nullptr ||
        mpTextLabel == nullptr)
    {
        return;
    }
    setSpriteImage(mpIcon, stuff.getImageFileName());
    const CSavedataNeoStuff* save = CSavedataUtility::getSavedataNeoStuff();
    if (save->isObtained(stuff.id))
    {
        // Cells are reused while scrolling, so tint and opacity are set back explicitly; otherwise
        // a row that last showed an undiscovered ingredient would keep its dark icon.
        mpIcon->setColor(e2d::Color3B(255, 255, 255));
        mpIcon->setOpacity(255);
        mpNameLabel->setString(stuff.name);
        const std::uint32_t stock = save->getStock(stuff.id);
        char text[24];
        std::snprintf(text, sizeof text, "%u个", stock);
        mpStockLabel->setString(text);
        mpStockLabel->setColor(stock == 0 ? kCoveredTextRed : e2d::Color3B(0, 0, 0));
        mpDungeonLabel->setString("入手地： " + stuff.getDungeonAreaName());
        mpTextLabel->setString(stuff.text);
    }
    else
    {
        mpIcon->setColor(e2d::Color3B(0, 0, 0));
        mpIcon->setOpacity(200);
        mpNameLabel->setString("？？？");
        mpStockLabel->setString("");
        mpDungeonLabel->setString("入手地 ：？？？？？");
        mpTextLabel->setString("还没有发现过。");
    }
    setScale9SpriteFrameWithName(mpBackground, selectable ? "button_tag.png" : "window_tag.png");
}

CNeoStuffCell* CNeoStuffCell::create()
{
    auto* made = new (std::nothrow) CNeoStuffCell();
    if (made != nullptr && made->init())
    {
        made->autorelease();
        return made;
    }
    delete made;
    return nullptr;
}

bool CNeoStuffCell::init()
{
    return initWithLayout("CNeoStuffCell");
}

void CNeoStuffCell::setup(const CNeoStuffData& stuff, bool selectable)
{
    mpNode->setup(stuff, selectable);
    data_ = stuff;
    selectable_ = selectable;
}

void CNeoStuffCell::setEnabled(bool enabled)
{
    enabled_ = enabled;
    // A row in a list that does not pick leaves its cover alone, so being disabled there does not
    // make it look barred; the flag is still recorded for canPick.
    if (selectable_ && mpNode->getCover() != nullptr)
    {
        mpNode->getCover()->setVisible(!enabled);
    }
}
