/*
 * Shows one order in a popup whose text, button title and note follow from a kind number. The
 * window hands the order to its layer and keeps a copy, because the layer asks for it again when a
 * review is toggled long after setup. Button pushes arrive at the layer, which either switches its
 * own kind or calls back into the window. Closing goes the other way: the window dismisses the
 * layer, and the layer's onDismissed returns to the window, which gives the order list its close
 * button back.
 */
#include "scenes/shop/order/COrderWindow.h"

#include "common/sound/CArborSound.h"
#include "data/CSavedataOrder.h"
#include "data/CSavedataUtility.h"
#include "extension/ControlButton.h"
#include "library/CCharacter.h"
#include "scenes/shop/order/COrderListCell.h"
#include "scenes/shop/order/COrderListWindow.h"
#include "text/Label.h"

#include <cstdio>
#include <iterator>
#include <new>
#include <string>

namespace {
struct KindText
{
    // Which of the order's texts the message shows.
    const std::string COrderData::*message;
    const char* button;
};

// By kind 0 to 4.
const KindText kKindTexts[] = {
    {&COrderData::text, "给料理"},
    {&COrderData::successMessage, "OK"},
    {&COrderData::failureMessage, "OK"},
    {&COrderData::text, "切换消息"},
    {&COrderData::successMessage, "切换消息"},
};
} // namespace

// ---- COrderWindowLayer ----

const CLytBindings<COrderWindowLayer>& COrderWindowLayer::lytBindings()
{
    static const CLytBindings<COrderWindowLayer> bindings{
        "Classes/scenes/shop/order/COrderWindow",
        {LYT_MEMBER(COrderWindowLayer, mpWindowLayer), LYT_MEMBER(COrderWindowLayer, mpCharacterNode),
         LYT_MEMBER(COrderWindowLayer, mpTitleLabel), LYT_MEMBER(COrderWindowLayer, mpMessageLabel),
         LYT_MEMBER(COrderWindowLayer, mpNoteLabel), LYT_MEMBER(COrderWindowLayer, mpActionButton),
         LYT_MEMBER(COrderWindowLayer, mpCloseButton)},
        {LYT_CONTROL_HANDLER(COrderWindowLayer, onActionButtonPushed),
         LYT_CONTROL_HANDLER(COrderWindowLayer, onCloseButtonPushed)},
        {}};
    return bindings;
}

void COrderWindowLayer::onNodeLoaded(e2d::Node* node, layoutreader::NodeLoader* loader)
{
    CShopWindowLayer<COrderWindowLayer>::onNodeLoaded(node, loader);
    if (mpCharacterNode != nullptr)
    {
        // The node only marks a place. The character is added to the panel, not under this node,
        // so hiding it leaves the character visible.
        mpCharacterNode->setVisible(false);
    }
}

void COrderWindowLayer::onEnter()
{
    // The label takes the game font as it enters; the message keeps its wider lines.
    CShopWindowLayer<COrderWindowLayer>::onEnter();
    if (mpMessageLabel != nullptr)
    {
        mpMessageLabel->setLineHeight(kMessageLineHeight);
    }
}

COrderWindow* COrderWindowLayer::getWindow() const
{
    // Null when the owner is not a COrderWindow, so callers test the result before using it.
    return dynamic_cast<COrderWindow*>(getOwner());
}

void COrderWindowLayer::onDismissed()
{
    if (COrderWindow* window = getWindow())
    {
        window->onDismissed();
    }
}

void COrderWindowLayer::setup(const COrderData& order, std::uint32_t kind)
{
    // Setup can run again on an open window, so the old character has to go first or two would
    // stand on the panel. The pointer is cleared with it.
    if (character_ != nullptr)
    {
        character_->removeFromParentAndCleanup(true);
        character_ = nullptr;
    }
    e2d::Node* panel = mpWindowLayer != nullptr ? mpWindowLayer : this;
    character_ = createOrderCharacter(order, mpCharacterNode);
    if (character_ != nullptr)
    {
        panel->addChild(character_);
    }
    if (mpTitleLabel != nullptr)
    {
        mpTitleLabel->setString(order.title);
    }
    update(order, kind);
}

// Leaves the character and title alone, so a review can switch texts without rebuilding them. With
// five table rows, kind 5 fails the size check: message and button title stay, the note is
// emptied, and the stored 5 makes a later button push do nothing.
void COrderWindowLayer::update(const COrderData& order, std::uint32_t kind)
{
    if (mpActionButton != nullptr)
    {
        mpActionButton->setVisible(true);
    }
    if (kind < std::size(kKindTexts))
    {
        const KindText& texts = kKindTexts[kind];
        if (mpMessageLabel != nullptr)
        {
            // The member access binds tighter than the pointer-to-member operator, so this reads
            // as order.*(texts.message): the row picks the field, the argument supplies the order.
            mpMessageLabel->setString(order.*texts.message);
        }
        if (mpActionButton != nullptr)
        {
            mpActionButton->setTitleForState(texts.button, e2d::extension::Control::State::NORMAL);
        }
    }
    if (mpNoteLabel != nullptr)
    {
        // A wrong dish sets the order waiting; without a word the order just goes from the list.
        const bool wrong = kind == static_cast<std::uint32_t>(COrderWindow::Kind::Wrong);
        // Every other kind writes an empty string, which clears the note left by an earlier wrong
        // dish.
        mpNoteLabel->setString(wrong ? getReturnNote(CSavedataUtility::getSavedataOrder()->getWaitTime(order.id))
                                     : std::string());
    }
    kind_ = kind;
}

// Minutes round up, so a short wait never reads as zero: 61 s gives (61 + 59) / 60 = 2, and 3599 s
// gives 60 minutes. From 3600 s on, hours round to the nearest: 5399 s gives 1, 5400 s gives 2.
std::string COrderWindowLayer::getReturnNote(std::uint32_t waitSeconds)
{
    constexpr std::uint32_t kMinute = 60;
    constexpr std::uint32_t kHour = 60 * kMinute;
    char when[32];
    if (waitSeconds == 0)
    {
        std::snprintf(when, sizeof when, "马上");
    }
    else if (waitSeconds < kHour)
    {
        std::snprintf(when, sizeof when, "约%u分钟后", (waitSeconds + kMinute - 1) / kMinute);
    }
    else
    {
        std::snprintf(when, sizeof when, "约%u小时后", (waitSeconds + kHour / 2) / kHour);
    }
    return std::string("订单没能完成，") + when + "会再来。";
}

void COrderWindowLayer::onActionButtonPushed(e2d::Ref*, e2d::extension::Control::EventType)
{
    COrderWindow* window = getWindow();
    if (!isInputEnabled() || window == nullptr)
    {
        return;
    }
    switch (static_cast<COrderWindow::Kind>(kind_))
    {
    case COrderWindow::Kind::Request:
        // Nothing here closes the window after a request; what follows is up to the callback.
        window->onActionButtonPushed();
        break;
    case COrderWindow::Kind::Correct:
    case COrderWindow::Kind::Wrong:
        // No sound here, since close() plays the click itself.
        window->close();
        break;
    case COrderWindow::Kind::Review:
        CArborSound::playSe(CArborSound::Se::Click, 1.0f);
        // update also stores the new kind, so the next push takes the other case and the two texts
        // alternate.
        update(window->getOrder(), static_cast<std::uint32_t>(COrderWindow::Kind::ReviewReply));
        break;
    case COrderWindow::Kind::ReviewReply:
        CArborSound::playSe(CArborSound::Se::Click, 1.0f);
        update(window->getOrder(), static_cast<std::uint32_t>(COrderWindow::Kind::Review));
        break;
    default:
        break;
    }
}

void COrderWindowLayer::onCloseButtonPushed(e2d::Ref*, e2d::extension::Control::EventType)
{
    if (COrderWindow* window = getWindow())
    {
        window->close();
    }
}

// ---- COrderWindow ----

COrderWindow* COrderWindow::create()
{
    auto* made = new (std::nothrow) COrderWindow();
    if (made != nullptr && made->init())
    {
        made->autorelease();
        return made;
    }
    delete made;
    return nullptr;
}

bool COrderWindow::init()
{
    if (!CWindowBase::init())
    {
        return false;
    }
    layer_ = setupWindowLayer<COrderWindowLayer>("COrderWindow");
    // A missing layer fails init and so create(), which is why the other methods use layer_
    // without a check.
    return layer_ != nullptr;
}

void COrderWindow::setup(const COrderData& order, Kind kind)
{
    layer_->setup(order, static_cast<std::uint32_t>(kind));
    // The review toggle reads this copy later, so the caller's order need not outlive the call.
    order_ = order;
}

void COrderWindow::show()
{
    layer_->show();
    // The list is looked up among siblings, so the window must already have its parent when shown;
    // otherwise the list keeps its close button.
    if (COrderListWindow* list = getListBelow())
    {
        list->setCloseButtonShown(false);
    }
}

void COrderWindow::onDismissed()
{
    if (COrderListWindow* list = getListBelow())
    {
        list->setCloseButtonShown(true);
    }
}

COrderListWindow* COrderWindow::getListBelow()
{
    if (getParent() == nullptr)
    {
        return nullptr;
    }
    for (e2d::Node* sibling : getParent()->getChildren())
    {
        if (auto* list = dynamic_cast<COrderListWindow*>(sibling))
        {
            return list;
        }
    }
    return nullptr;
}

void COrderWindow::onActionButtonPushed()
{
    CArborSound::playSe(CArborSound::Se::Click, 1.0f);
    // Calling an empty std::function would throw, so a window without a callback only clicks.
    if (callback_)
    {
        callback_();
    }
}

void COrderWindow::close()
{
    // The close button, a tap outside and the button of a finished order all end here, so this one
    // check covers them: with input off there is neither sound nor dismissal.
    if (!layer_->isInputEnabled())
    {
        return;
    }
    CArborSound::playSe(CArborSound::Se::Click, 1.0f);
    layer_->dismiss();
}

void COrderWindow::onTapOutside()
{
    close();
}

NodesUnderWindows COrderWindow::getNodesWindowsWouldHide()
{
    return {{this}, {}, {}};
}
