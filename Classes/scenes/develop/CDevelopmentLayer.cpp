/*
 * Drives the ingredient choice for one dish: a tapped slot opens a matching list window, the
 * choice comes back through a callback into combo_, and the slots and the make button are redrawn
 * from it. setup must run before play starts, since the window for the basic slot needs the chef
 * and the make button's condition needs the dish. The layer decides nothing about cooking: a press
 * on make hands combo_ to the scene, which also supplies the tutorial steps and the arrow.
 */
#include "scenes/develop/CDevelopmentLayer.h"

#include "common/sound/CArborSound.h"
#include "extension/ControlButton.h"
#include "library/ScreenUtility.h"
#include "scene/Sprite.h"
#include "scenes/develop/CBasicStuffWindow.h"
#include "scenes/develop/CDevelopmentScene.h"
#include "scenes/develop/CNeoStuffWindow.h"
#include "scenes/develop/DevelopParts.h"
#include "scenes/quest/window/QuestWindowParts.h"
#include "text/Label.h"

#include <cstdio>

namespace {

void setLabelText(e2d::Node* slot, int tag, const std::string& text)
{
    // A null slot, a slot without this tag and a child that is not a label all end as null here,
    // so callers need not check.
    if (auto* label = dynamic_cast<e2d::Label*>(slot != nullptr ? slot->getChildByTag(tag) : nullptr))
    {
        label->setString(text);
    }
}

// Shows the frame on the slot's icon, or hides the icon for an empty slot.
void setSlotIcon(e2d::Node* slot, bool filled, const std::string& frame)
{
    auto* icon = dynamic_cast<e2d::Sprite*>(slot != nullptr ? slot->getChildByTag(CDevelopmentLayer::kIconTag) : nullptr);
    if (icon == nullptr)
    {
        return;
    }
    // The frame is ignored for an empty slot; the icon keeps its old image while hidden and gets a
    // new one with the next choice.
    icon->setVisible(filled);
    if (filled)
    {
        setSpriteImage(icon, frame);
    }
}

} // namespace

const CLytBindings<CDevelopmentLayer>& CDevelopmentLayer::lytBindings()
{
    static const CLytBindings<CDevelopmentLayer> bindings{
        "Classes/scenes/develop/CDevelopmentLayer",
        {LYT_MEMBER(CDevelopmentLayer, mpBackground), LYT_MEMBER(CDevelopmentLayer, mpStuffNode),
         LYT_MEMBER(CDevelopmentLayer, mpHintWindow), LYT_MEMBER(CDevelopmentLayer, mpNoLabel),
         LYT_MEMBER(CDevelopmentLayer, mpHintLabel), LYT_MEMBER(CDevelopmentLayer, mpBasicStuffButton),
         LYT_MEMBER(CDevelopmentLayer, mpNeoStuffButton), LYT_MEMBER(CDevelopmentLayer, mpMakeButton),
         LYT_MEMBER(CDevelopmentLayer, mpBackButton)},
        {LYT_CONTROL_HANDLER(CDevelopmentLayer, onStuffButtonPushed),
         LYT_CONTROL_HANDLER(CDevelopmentLayer, onMakeButtonPushed),
         LYT_CONTROL_HANDLER(CDevelopmentLayer, onBackButtonPushed)},
        {}};
    return bindings;
}

void CDevelopmentLayer::onNodeLoaded(e2d::Node*, layoutreader::NodeLoader*)
{
    useBodyFontOnEnter(mpHintLabel);
}

e2d::Node* CDevelopmentLayer::getSlot(int slot) const
{
    return mpStuffNode != nullptr ? mpStuffNode->getChildByTag(slot) : nullptr;
}

void CDevelopmentLayer::setup(const CMainCharacterData& chef, const CFoodData& dish)
{
    char name[32];
    // Chef 3 gives "shop_bg_3.png". Even a ten-digit ID needs only 23 bytes with the terminator,
    // and the same buffer later serves for the shorter "No." text.
    std::snprintf(name, sizeof name, "shop_bg_%u.png", chef.id);
    if (mpBackground != nullptr)
    {
        setSpriteImage(mpBackground, name);
    }
    if (mpHintWindow != nullptr)
    {
        mpHintWindow->setVisible(dish.id != 0);
    }
    if (dish.id != 0)
    {
        if (mpNoLabel != nullptr)
        {
            std::snprintf(name, sizeof name, "No.%u", dish.no);
            mpNoLabel->setString(name);
        }
        if (mpHintLabel != nullptr)
        {
            mpHintLabel->setString(dish.hint);
        }
        // A dish made with one gathered ingredient leaves nothing to put in the second slot.
        // Nothing here shows the slot again, so a later setup with a two-ingredient dish would
        // still find it hidden.
        if (dish.getStuffCount() < 2)
        {
            if (e2d::Node* second = getSlot(kSlotNeo2))
            {
                second->setVisible(false);
            }
        }
    }
    // Both records must be stored before setupButtons, which reads dish_ to find how many gathered
    // ingredients make requires.
    chef_ = chef;
    dish_ = dish;
    setupButtons();
}

void CDevelopmentLayer::setupButtons()
{
    e2d::Node* basic = getSlot(kSlotBasic);
    setSlotIcon(basic, combo_.hasBasicStuff(), combo_.basicStuff.getImageFileName());
    setLabelText(basic, kNameTag, combo_.hasBasicStuff() ? combo_.basicStuff.name : "");
    setLabelText(basic, kPriceTag, combo_.hasBasicStuff() ? combo_.basicStuff.getPriceText() : "");
    // Index 0 is the slot tagged 2 and index 1 the slot tagged 3, the same mapping that
    // openStuffWindow reverses. Gathered slots have no price to fill.
    for (int index = 0; index < 2; ++index)
    {
        e2d::Node* slot = getSlot(kSlotNeo1 + index);
        const CNeoStuffData& stuff = combo_.neoStuffs[static_cast<std::size_t>(index)];
        setSlotIcon(slot, stuff.id != 0, stuff.getImageFileName());
        setLabelText(slot, kNameTag, stuff.id != 0 ? stuff.name : "");
    }
    const unsigned count = combo_.getNeoStuffCount();
    // With a hinted dish of two gathered ingredients and one chosen, 1 >= 2 fails and make stays
    // disabled. In free development the same choice passes as 1 >= 1, once the basic ingredient is
    // there too.
    const unsigned needed = dish_.id != 0 ? dish_.getStuffCount() : 1u;
    if (mpMakeButton != nullptr)
    {
        mpMakeButton->setEnabled(combo_.hasBasicStuff() && count >= needed);
    }
}

void CDevelopmentLayer::tutorialControl(CTutorialText::Tutorial tutorial)
{
    for (e2d::extension::ControlButton* button : {mpBackButton, mpBasicStuffButton, mpNeoStuffButton})
    {
        keepLookWhenDisabled(button);
    }
    // Everything is disabled first and the step's one button enabled afterwards, so a step without
    // a case below leaves all four inactive and moves no arrow.
    for (e2d::extension::ControlButton* button : {mpBackButton, mpBasicStuffButton, mpNeoStuffButton, mpMakeButton})
    {
        if (button != nullptr)
        {
            button->setEnabled(false);
        }
    }
    e2d::extension::ControlButton* target = nullptr;
    switch (tutorial)
    {
    case 4:
        target = mpBasicStuffButton;
        break;
    case 6:
        target = mpNeoStuffButton;
        break;
    case 8:
        target = mpMakeButton;
        break;
    default:
        break;
    }
    if (target != nullptr)
    {
        target->setEnabled(true);
        if (scene_ != nullptr)
        {
            scene_->showTutorialArrowAt(target);
        }
    }
}

void CDevelopmentLayer::onStuffButtonPushed(e2d::Ref* sender, e2d::extension::Control::EventType)
{
    auto* button = dynamic_cast<e2d::Node*>(sender);
    if (button == nullptr || button->getParent() == nullptr)
    {
        return;
    }
    CArborSound::playSe(CArborSound::Se::Click);
    if (scene_ != nullptr)
    {
        scene_->hideTutorialArrow();
    }
    // The slot is known from the tag of the button's parent, so one handler serves every slot: a
    // button inside the node tagged 3 opens the list for neoStuffs[1].
    openStuffWindow(button->getParent()->getTag());
}

void CDevelopmentLayer::openStuffWindow(int slot)
{
    if (scene_ == nullptr)
    {
        return;
    }
    if (slot == kSlotBasic)
    {
        CBasicStuffWindow* window = CBasicStuffWindow::create();
        if (window == nullptr)
        {
            return;
        }
        window->setup(chef_.getShopCategory());
        // Unlike a gathered slot, the basic one is not emptied beforehand, so closing this window
        // without a choice keeps the earlier ingredient. The callback holds a plain pointer to
        // this layer and must not run after the layer is gone.
        window->setSelectCallback([this](const CBasicStuffData& stuff) {
            combo_.basicStuff = stuff;
            afterChoice();
        });
        scene_->addChild(window);
        window->show();
        return;
    }
    if (slot != kSlotNeo1 && slot != kSlotNeo2)
    {
        return;
    }
    const auto index = static_cast<std::size_t>(slot - kSlotNeo1);
    // A tapped slot empties at once, so closing the window without a choice leaves it empty.
    combo_.neoStuffs[index] = CNeoStuffData();
    setupButtons();
    CNeoStuffWindow* window = CNeoStuffWindow::create();
    if (window == nullptr)
    {
        return;
    }
    // Excludes what the other gathered slot holds, so one ingredient cannot fill both. The tapped
    // slot was cleared above, so its former ingredient can be picked again: with 12 in the first
    // slot and the second tapped, only 12 is barred. The IDs go in before setup, because setup
    // reloads the rows that are checked against them.
    window->setExcludedIDs({combo_.neoStuffs[0].id, combo_.neoStuffs[1].id});
    window->setup(CNeoStuffWindow::Kind::Choose);
    window->setSelectCallback([this, index](const CNeoStuffData& stuff) {
        combo_.neoStuffs[index] = stuff;
        afterChoice();
    });
    scene_->addChild(window);
    window->show();
}

void CDevelopmentLayer::afterChoice()
{
    // The order matters: setupButtons sets the make button by the combination, which a tutorial
    // step may then override, and the old arrow is hidden before checkTutorial can place a new
    // one.
    setupButtons();
    if (scene_ != nullptr)
    {
        scene_->hideTutorialArrow();
        scene_->checkTutorial();
    }
}

void CDevelopmentLayer::onMakeButtonPushed(e2d::Ref*, e2d::extension::Control::EventType)
{
    if (scene_ != nullptr)
    {
        scene_->onMakeButtonPushed(combo_);
    }
}

void CDevelopmentLayer::onBackButtonPushed(e2d::Ref*, e2d::extension::Control::EventType)
{
    CArborSound::playSe(CArborSound::Se::Click);
    if (scene_ != nullptr)
    {
        scene_->popScene();
    }
}

e2d::Scene* CDevelopmentLayer::getScene() const
{
    return scene_;
}
