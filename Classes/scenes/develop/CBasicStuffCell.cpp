/*
 * Fills one row of the basic-ingredient list and decides whether it can be picked. The cell's
 * setup passes the ingredient to its node, which draws the open or the locked look, and then
 * applies the same friendship test to its own cover and selectable_. Rows are filled again for
 * other ingredients, so each look must set whatever the other one changes.
 */
#include "scenes/develop/CBasicStuffCell.h"

#include "common/CommonDefines.h"
#include "common/label/CTextLabel.h"
#include "data/CDatabase.h"
#include "data/CSavedataUser.h"
#include "data/CSavedataUtility.h"
#include "library/ScreenUtility.h"
#include "scene/Sprite.h"
#include "scenes/develop/DevelopParts.h"
#include "text/Label.h"
#include "ui/Scale9Sprite.h"

#include <new>

namespace {
// During the opening tutorial the player must pick the first ingredient, not this one.
constexpr std::uint32_t kTutorialBlockedStuff = 2;
// The marks carry the tags 0 to 9, so a condition above ten still shows ten marks.
constexpr int kMarkCount = 10;
} // namespace

std::uint32_t friendshipForStuff(const CBasicStuffData& stuff)
{
    const CMainCharacterData chef = CDatabase::getMainCharacterDatabase()->getDataWithShopCategory(stuff.shopCategory);
    return CSavedataUtility::getInstance()->getFriendship(chef.getShopCategory());
}

const CLytBindings<CBasicStuffNode>& CBasicStuffNode::lytBindings()
{
    static const CLytBindings<CBasicStuffNode> bindings{
        "Classes/scenes/develop/CBasicStuffCell",
        {LYT_MEMBER(CBasicStuffNode, mpBackground), LYT_MEMBER(CBasicStuffNode, mpIcon),
         LYT_MEMBER(CBasicStuffNode, mpNameLabel), LYT_MEMBER(CBasicStuffNode, mpTextLabel),
         LYT_MEMBER(CBasicStuffNode, mpPriceLabel), LYT_MEMBER(CBasicStuffNode, mpCover),
         LYT_MEMBER(CBasicStuffNode, mpLockNode)},
        {},
        {}};
    return bindings;
}

void CBasicStuffNode::setup(const CBasicStuffData& stuff)
{
    // The cover is not needed here: the cell switches it and checks it for null itself.
    if (mpBackground == nullptr || mpIcon == nullptr || mpNameLabel == nullptr || mpTextLabel == nullptr ||
        mpPriceLabel == nullptr || mpLockNode == nullptr)
    {
        return;
    }
    setSpriteImage(mpIcon, stuff.getImageFileName());
    // A friendship equal to the condition already opens the ingredient; a condition of 0 is never
    // locked.
    const bool locked = friendshipForStuff(stuff) < stuff.condition;
    mpLockNode->setVisible(locked);
    if (locked)
    {
        setScale9SpriteFrameWithName(mpBackground, "window_tag.png");
        // Black tint turns the picture into a silhouette; the open branch has to put white and
        // full opacity back.
        mpIcon->setColor(e2d::Color3B(0, 0, 0));
        mpIcon->setOpacity(200);
        mpNameLabel->setString("?????");
        // The darkest text brown reads on the locked cell's grey face.
        mpNameLabel->setColor(kTextBrown);
        mpTextLabel->setString("");
        mpPriceLabel->setString("");
        if (e2d::Node* marks = mpLockNode->getChildByTag(1))
        {
            for (int tag = 0; tag < kMarkCount; ++tag)
            {
                if (e2d::Node* mark = marks->getChildByTag(tag))
                {
                    // A condition of 3 shows the marks tagged 0, 1 and 2 and hides the rest, which
                    // an earlier ingredient may have left visible.
                    mark->setVisible(static_cast<std::uint32_t>(tag) < stuff.condition);
                }
            }
        }
        return;
    }
    setScale9SpriteFrameWithName(mpBackground, "button_tag.png");
    mpIcon->setColor(e2d::Color3B(255, 255, 255));
    mpIcon->setOpacity(255);
    mpNameLabel->setString(stuff.name);
    // The name may still have the brown of a locked ingredient shown in this row before.
    restoreLayoutColour(mpNameLabel);
    mpTextLabel->setString(stuff.text);
    mpPriceLabel->setString(stuff.getPriceText());
    // Money equal to the price is enough, so only a real shortfall turns the number red. The row
    // stays selectable either way.
    const bool short_ = CSavedataUtility::getSavedataUser()->getMoney() < stuff.getPrice();
    mpPriceLabel->setBMFontFilePath(short_ ? kRedNumberFont : kNumberFont, e2d::Vec2(0.0f, 0.0f));
}

CBasicStuffCell* CBasicStuffCell::create()
{
    auto* made = new (std::nothrow) CBasicStuffCell();
    if (made != nullptr && made->init())
    {
        made->autorelease();
        return made;
    }
    // Reached with a null pointer when the allocation failed, which delete accepts, or with a cell
    // whose init failed.
    delete made;
    return nullptr;
}

bool CBasicStuffCell::init()
{
    return initWithLayout("CBasicStuffCell");
}

void CBasicStuffCell::setup(const CBasicStuffData& stuff)
{
    mpNode->setup(stuff);
    data_ = stuff;
    const bool locked = friendshipForStuff(stuff) < stuff.condition;
    selectable_ = !locked;
    if (mpNode->getCover() != nullptr)
    {
        mpNode->getCover()->setVisible(locked);
    }
    // This comes after the friendship result so that it can overrule it. Cover and lock look stay
    // as they are: the row looks open but cannot be picked until the tutorial is completed.
    if (stuff.id == kTutorialBlockedStuff && !CSavedataUtility::getInstance()->isTutorialCompleted())
    {
        selectable_ = false;
    }
}
