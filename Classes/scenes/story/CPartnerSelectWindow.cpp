/*
 * Lets the player pick one of seven partners and hands the confirmed number to the caller. The
 * layer puts a figure on each button at load time and passes pushes to the window, which asks for
 * confirmation, then dismisses the layer and runs the callback. The same number serves as button
 * tag, choice and reported id. Pushes count only while the layer's shown flag is set, from the end
 * of the pop-in to the dismissal.
 */
#include "scenes/story/CPartnerSelectWindow.h"

#include "cockpit/CCockpitWindowParts.h"
#include "common/CommonDefines.h"
#include "common/sound/CArborSound.h"
#include "common/window/CMessageWindow.h"
#include "common/window/CWindowLayer.h"
#include "core/RetainedHandle.h"
#include "core/StringUtils.h"
#include "data/CDatabase.h"
#include "data/CDatabaseMainCharacter.h"
#include "data/CSavedataUtility.h"
#include "extension/ControlButton.h"
#include "library/CCharacter.h"
#include "scene/ActionComposite.h"
#include "scene/ActionInstants.h"
#include "scene/ActionIntervals.h"
#include "scene/Layer.h"
#include "scenes/story/StoryParts.h"

#include <memory>
#include <new>
#include <utility>

namespace {
// Character id drawn for choice 7, which has no figure under its own number.
constexpr unsigned kSeventhFigure = 205;
// The highest friendship level at which a chef is still closed.
constexpr std::uint32_t kOpenFriendship = 9;
constexpr unsigned char kSilhouetteOpacity = 200;
} // namespace

// ---- CPartnerSelectWindowLayer ----

const CLytBindings<CPartnerSelectWindowLayer>& CPartnerSelectWindowLayer::lytBindings()
{
    using L = CPartnerSelectWindowLayer;
    static const CLytBindings<L> bindings{"Classes/scenes/story/CPartnerSelectWindow",
                                          {LYT_MEMBER(L, mpWindowLayer), LYT_MEMBER(L, mpButtonNode)},
                                          {LYT_CONTROL_HANDLER(L, onButtonPushed)},
                                          {}};
    return bindings;
}

unsigned CPartnerSelectWindowLayer::figureOf(unsigned choice)
{
    // Choice 3 gives figure 3, while choice 7 gives 205.
    return choice == kChoices ? kSeventhFigure : choice;
}

bool CPartnerSelectWindowLayer::isAvailable(unsigned choice)
{
    // The bread chef and the seventh partner are always there.
    if (choice <= 1 || choice >= kChoices)
    {
        return true;
    }
    // The comparison is strict: level 9 stays closed and level 10 opens.
    return CSavedataUtility::getInstance()->getFriendship(choice) > kOpenFriendship;
}

void CPartnerSelectWindowLayer::onNodeLoaded(e2d::Node*, layoutreader::NodeLoader*)
{
    requireLytMembers(lytBindings().sourceFile, {{"mpWindowLayer", mpWindowLayer}, {"mpButtonNode", mpButtonNode}});
    claimTouchesOn(this, [this](e2d::Touch* touch) { return isTouchOnPanel(mpWindowLayer, touch); });
    for (unsigned choice = 1; choice <= kChoices; ++choice)
    {
        auto* button =
            dynamic_cast<e2d::extension::ControlButton*>(mpButtonNode->getChildByTag(static_cast<int>(choice)));
        if (button == nullptr)
        {
            // A missing or wrongly typed button is reported as a layout mismatch, whereas a figure
            // that cannot be created just leaves its button empty.
            lytdetail::memberClassMismatch(lytBindings().sourceFile, __LINE__, "mpButtonNode");
        }
        // Read once at load, so a friendship change while the window is open does not alter the
        // buttons.
        const bool available = isAvailable(choice);
        CCharacter* figure = CCharacter::createWithID(figureOf(choice));
        if (figure != nullptr)
        {
            const e2d::Size& size = button->getContentSize();
            // The figure becomes the button's child, so half the button's size is its centre in
            // local coordinates.
            figure->setPosition(e2d::Vec2(size.width / 2.0f, size.height / 2.0f));
            button->addChild(figure);
            if (!available)
            {
                // Without both cascades, the black and the opacity would stop at the figure's own
                // node and not reach its child nodes.
                figure->setCascadeColorEnabled(true);
                figure->setCascadeOpacityEnabled(true);
                figure->setColor(e2d::Color3B(0, 0, 0));
                figure->stopAnimation();
                figure->setOpacity(kSilhouetteOpacity);
            }
        }
        // Only the figure shows: the button's own picture stays transparent.
        button->setCascadeOpacityEnabled(false);
        // With the cascade off, this zero applies to the button alone and the figure keeps its own
        // opacity.
        button->setOpacity(0);
        button->setEnabled(available);
    }
}

void CPartnerSelectWindowLayer::show()
{
    if (shown_)
    {
        return;
    }
    setVisible(true);
    mpWindowLayer->stopAllActions();
    // The flag waits for the end of the pop-in, so a push on a panel still growing is ignored.
    popInWindowPanel(mpWindowLayer, kScaleSeconds, [this] { shown_ = true; });
}

void CPartnerSelectWindowLayer::dismiss()
{
    if (!shown_)
    {
        return;
    }
    // From here on onButtonPushed and onSelected ignore pushes, even while the panel is still
    // shrinking.
    shown_ = false;
    shrinkWindowPanel(mpWindowLayer, window_);
}

void CPartnerSelectWindowLayer::onButtonPushed(e2d::Ref* sender, e2d::extension::Control::EventType)
{
    auto* button = dynamic_cast<e2d::Node*>(sender);
    if (shown_ && window_ != nullptr && button != nullptr)
    {
        // The tag is the choice number, so the layout's tags must stay in step with the ids the
        // callback expects.
        window_->onSelected(static_cast<unsigned int>(button->getTag()));
    }
}

// ---- CPartnerSelectWindow ----

CPartnerSelectWindow* CPartnerSelectWindow::create()
{
    auto* window = new (std::nothrow) CPartnerSelectWindow();
    if (window != nullptr && window->init())
    {
        window->autorelease();
        return window;
    }
    delete window;
    return nullptr;
}

bool CPartnerSelectWindow::init()
{
    if (!CWindowBase::init())
    {
        return false;
    }
    layer_ = setupWindowLayer<CPartnerSelectWindowLayer>("CPartnerSelectWindow");
    if (layer_ == nullptr)
    {
        return false;
    }
    // Without this link the layer's pushes have nowhere to go and are dropped.
    layer_->setWindow(this);
    return true;
}

void CPartnerSelectWindow::show(std::function<void(unsigned int)> onSelected)
{
    layer_->show();
    // Stored even if the layer was already shown, so a later call replaces the callback.
    onSelected_ = std::move(onSelected);
}

std::string CPartnerSelectWindow::nameOf(unsigned int id)
{
    // Id 6 is looked up in the table; 7 gets the fixed name without touching the database.
    if (id > 6)
    {
        return kSeventhName;
    }
    return CDatabase::getMainCharacterDatabase()->getDataWithID(id).name;
}

void CPartnerSelectWindow::onSelected(unsigned int id)
{
    if (!layer_->isShown())
    {
        return;
    }
    CArborSound::playSe(CArborSound::Se::Click);
    CMessageWindow* confirmation = CMessageWindow::create();
    if (confirmation == nullptr)
    {
        return;
    }
    // The question goes above this window: the story raises the window over its own screen, so a
    // question placed as any other message window would open hidden beneath it.
    if (e2d::Node* parent = getParent())
    {
        parent->addChildAtZOrder(confirmation, getLocalZOrder() + 1);
    }
    else
    {
        addChild(confirmation);
    }
    confirmation->setup("确认", e2d::StringUtils::format("在叫的是\n%s吗？", nameOf(id).c_str()), "啊，不对", nullptr);
    // Held until the confirmation goes, whichever button closes it.
    const std::shared_ptr<CPartnerSelectWindow> hold = e2d::retainedHandle(this);
    // The button's callback carries the handle and not a bare this, so confirm still has a live
    // window if this one has left its parent meanwhile.
    confirmation->addButton("嗯", [hold, id] { hold->confirm(id); });
    confirmation->show(true);
}

void CPartnerSelectWindow::confirm(unsigned int id)
{
    // Dismissed before the callback runs, so no further choice can be made while the caller acts
    // on this one.
    layer_->dismiss();
    if (onSelected_)
    {
        // Runs from a local copy, which stays alive if the callback replaces onSelected_ or brings
        // about the end of this window.
        const std::function<void(unsigned int)> selected = onSelected_;
        selected(id);
    }
}
