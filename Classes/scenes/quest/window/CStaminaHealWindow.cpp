/*
 * Prices an egg-for-stamina trade from the user's save data, shows the offer and carries it out
 * after a confirmation. A press on a heal button reaches the layer, which passes it to the owning
 * window while input is enabled; the window then prices the option, asks the player and keeps the
 * quoted cost for the answer. On "回复" it prices the option again, changes eggs and stamina in the
 * save data, runs the callback and dismisses the layer. Both the labels and the charge come from
 * the same two cost methods, so a pricing change belongs there. setup must run before the numbers
 * mean anything, since the minimum cost depends on the kind.
 */
#include "scenes/quest/window/CStaminaHealWindow.h"

#include "app/Analytics.h"
#include "common/sound/CArborSound.h"
#include "common/window/CMessageWindow.h"
#include "data/CSavedataUser.h"
#include "data/CSavedataUtility.h"
#include "extension/ControlButton.h"
#include "library/ScreenUtility.h"
#include "scenes/quest/window/QuestWindowParts.h"
#include "text/Label.h"

#include <algorithm>

#include <cmath>
#include <cstdio>
#include <new>

namespace {
// Shared by the costs, the points shown and the points granted; changing it changes both price and
// reward.
constexpr std::uint32_t kPointsPerEgg = 5;

// ceil(n / 5) in single precision, as the costs are worked out.
std::uint32_t fifthsRoundedUp(std::uint32_t n)
{
    // The division has to be done in float: integer division would drop the fraction before ceil
    // sees it. For n = 12 it gives 2.4 and so 3; for n = 10 exactly 2.
    return static_cast<std::uint32_t>(std::ceil(static_cast<float>(n) / static_cast<float>(kPointsPerEgg)));
}

// The format must hold exactly one %u. A 32-bit value has at most ten digits, so with its sign it
// fits the buffer.
std::string signedText(const char* format, std::uint32_t value)
{
    char text[24];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

void setCostFont(e2d::Label* label, std::uint32_t eggs, std::uint32_t cost)
{
    if (label != nullptr)
    {
        // A cost of 0 keeps the normal font even with no eggs, since 0 < 0 is false; that option
        // is shown as unavailable by its disabled button instead.
        label->setBMFontFilePath(eggs < cost ? kRedNumberFont : kNumberFont, e2d::Vec2(0.0f, 0.0f));
    }
}
} // namespace

// ---- CStaminaHealWindow ----

CStaminaHealWindow* CStaminaHealWindow::create()
{
    auto* made = new (std::nothrow) CStaminaHealWindow();
    if (made != nullptr && made->init())
    {
        made->autorelease();
        return made;
    }
    // Also reached when the allocation gave null, where delete does nothing.
    delete made;
    return nullptr;
}

bool CStaminaHealWindow::init()
{
    if (!CWindowBase::init())
    {
        return false;
    }
    mpLayer = setupWindowLayer<CStaminaHealWindowLayer>("CStaminaHealWindow");
    // A missing layer fails init, and create then returns null; that is why the other methods use
    // mpLayer without checking it.
    return mpLayer != nullptr;
}

// neededStamina counts only for Shortage; with Recover the minimum cost ignores it.
void CStaminaHealWindow::setup(Kind kind, std::uint32_t neededStamina, bool autoUpdate)
{
    kind_ = kind;
    neededStamina_ = neededStamina;
    // Must follow the two assignments, as the costs read them. It fills the labels at once instead
    // of leaving them until the first timer tick a second later.
    updateParameters();
    if (autoUpdate)
    {
        scheduleCallback([this](float) { updateParameters(); }, 1.0f, "update");
    }
}

void CStaminaHealWindow::show()
{
    mpLayer->show();
}

void CStaminaHealWindow::updateParameters()
{
    const CSavedataUser* user = CSavedataUtility::getSavedataUser();
    const std::uint32_t stamina = user->getStamina();
    const std::uint32_t max = user->getStaminaMax();
    const std::uint32_t minCost = getMinHealCost();
    // Stamina can be at or above the maximum, and an unsigned subtraction would then wrap to a
    // huge number, so the missing amount stops at 0.
    mpLayer->updateParameters(kind_, minCost, minCost * kPointsPerEgg, getMaxHealCost(),
                              max > stamina ? max - stamina : 0);
}

std::uint32_t CStaminaHealWindow::getMaxHealCost() const
{
    const CSavedataUser* user = CSavedataUtility::getSavedataUser();
    const std::uint32_t stamina = user->getStamina();
    const std::uint32_t max = user->getStaminaMax();
    if (max <= stamina)
    {
        return 0;
    }
    const std::uint32_t missing = max - stamina;
    std::uint32_t cost = fifthsRoundedUp(missing);
    if (missing % kPointsPerEgg != 0)
    {
        // Rounding up and taking one off again gives the floor, so the points beyond a multiple of
        // 5 are free: 12 missing points give 3, then 2 eggs.
        --cost;
    }
    // With 1 to 4 points missing the step above leaves 0, yet a refill is never free while
    // something is missing: 3 points cost 1 egg.
    return cost == 0 ? 1 : cost;
}

// The two kinds price differently: Shortage grows with the gap to the needed stamina, while
// Recover is a fixed single egg or not on offer.
std::uint32_t CStaminaHealWindow::getMinHealCost() const
{
    const CSavedataUser* user = CSavedataUtility::getSavedataUser();
    const std::uint32_t stamina = user->getStamina();
    if (kind_ == Kind::Shortage)
    {
        if (neededStamina_ <= stamina)
        {
            return 0;
        }
        // Rounded up, because the points bought must reach the needed amount: needing 30 with 18
        // left is a gap of 12, so 3 eggs buy 15 points. Rounding down would buy 10 and still fall
        // short.
        const std::uint32_t cost = fifthsRoundedUp(neededStamina_ - stamina);
        return cost == 0 ? 1 : cost;
    }
    const std::uint32_t max = user->getStaminaMax();
    // Offered only when all 5 points fit below the maximum. With 96 of 100 the cost is 0, which
    // disables the button.
    return max > stamina && max - stamina >= kPointsPerEgg ? 1 : 0;
}

const char* CStaminaHealWindow::kindLabel() const
{
    switch (kind_)
    {
    case Kind::Recover:
        return "指南手册";
    case Kind::Shortage:
        return "自动";
    }
    // Callers skip the analytics event on null but still carry out the heal.
    return nullptr;
}

void CStaminaHealWindow::confirm(const char* text, std::function<void()> heal)
{
    CMessageWindow* message = CMessageWindow::createInRunningScene();
    if (message == nullptr)
    {
        // Without a message window nothing is charged, because the heal runs only from its button.
        return;
    }
    message->setup("确认", text, "取消", nullptr);
    message->addButton("回复", std::move(heal));
    message->show(true);
}

void CStaminaHealWindow::finishHeal()
{
    CArborSound::playSe(CArborSound::Se::Heal);
    if (callback_)
    {
        // Eggs and stamina are already updated here, so the callback can read the new values.
        callback_();
    }
    mpLayer->dismiss();
}

void CStaminaHealWindow::onMaxButtonPushed()
{
    CArborSound::playSe(CArborSound::Se::Click);
    const std::uint32_t cost = getMaxHealCost();
    char text[96];
    // The quoted cost is also captured below as the upper limit of the charge.
    std::snprintf(text, sizeof text, "使用%u个金蛋，回复全部体力吗？", cost);
    // The confirmation covers the screen, so this window is still open when it answers.
    confirm(text, [this, cost] {
        // Stamina the clock restored meanwhile lowers the charge; it never rises above the offer.
        const std::uint32_t charge = std::min(getMaxHealCost(), cost);
        // The charge can fall between offer and answer: 12 missing points are offered at 2 eggs,
        // and if 3 come back meanwhile the 9 left cost 1. If stamina has filled up completely the
        // charge is 0.
        if (const char* label = kindLabel())
        {
            trackEvent("使用金蛋", "体力最大回复", label, static_cast<int>(charge));
        }
        CSavedataUser* user = CSavedataUtility::getSavedataUser();
        user->subEgg(charge);
        user->setStamina(user->getStaminaMax());
        finishHeal();
    });
}

void CStaminaHealWindow::onMinButtonPushed()
{
    CArborSound::playSe(CArborSound::Se::Click);
    const std::uint32_t cost = getMinHealCost();
    char text[128];
    std::snprintf(text, sizeof text, "使用%u个金蛋，回复%u点体力吗？", cost, cost * kPointsPerEgg);
    confirm(text, [this, cost] {
        const std::uint32_t charge = std::min(getMinHealCost(), cost);
        if (const char* label = kindLabel())
        {
            trackEvent("使用金蛋", "体力回复", label, static_cast<int>(charge));
        }
        CSavedataUser* user = CSavedataUtility::getSavedataUser();
        user->subEgg(charge);
        // Points follow the final charge, not the quoted one, so each egg taken still buys 5. An
        // offer of 3 eggs for 15 points that drops to 2 eggs grants 10.
        user->addStamina(charge * kPointsPerEgg);
        finishHeal();
    });
}

void CStaminaHealWindow::close()
{
    // Ignores a close while the layer takes no input, before the click sound, so a rejected touch
    // stays silent.
    if (!mpLayer->isInputEnabled())
    {
        return;
    }
    CArborSound::playSe(CArborSound::Se::Click);
    mpLayer->dismiss();
}

e2d::extension::ControlButton* CStaminaHealWindow::closeControl() const
{
    return mpLayer->getCloseButton();
}

void CStaminaHealWindow::onTapOutside()
{
    close();
}

// ---- CStaminaHealWindowLayer ----

const CLytBindings<CStaminaHealWindowLayer>& CStaminaHealWindowLayer::lytBindings()
{
    static const CLytBindings<CStaminaHealWindowLayer> bindings{
        "Classes/scenes/quest/window/CStaminaHealWindow",
        {LYT_MEMBER(CStaminaHealWindowLayer, mpWindowLayer), LYT_MEMBER(CStaminaHealWindowLayer, mpTitleLabel),
         LYT_MEMBER(CStaminaHealWindowLayer, mpMaxCostLabel), LYT_MEMBER(CStaminaHealWindowLayer, mpMaxValueLabel),
         LYT_MEMBER(CStaminaHealWindowLayer, mpMinTitleLabel), LYT_MEMBER(CStaminaHealWindowLayer, mpMinCostLabel),
         LYT_MEMBER(CStaminaHealWindowLayer, mpMinValueLabel), LYT_MEMBER(CStaminaHealWindowLayer, mpMaxPopLabel),
         LYT_MEMBER(CStaminaHealWindowLayer, mpMaxButton), LYT_MEMBER(CStaminaHealWindowLayer, mpMinButton),
         LYT_MEMBER(CStaminaHealWindowLayer, mpCloseButton)},
        {LYT_CONTROL_HANDLER(CStaminaHealWindowLayer, onCloseButtonPushed),
         LYT_CONTROL_HANDLER(CStaminaHealWindowLayer, onMaxButtonPushed),
         LYT_CONTROL_HANDLER(CStaminaHealWindowLayer, onMinButtonPushed)},
        {}};
    return bindings;
}

void CStaminaHealWindowLayer::onNodeLoaded(e2d::Node*, layoutreader::NodeLoader*)
{
    takePanelTouches(this, mpWindowLayer);
    if (mpCloseButton != nullptr)
    {
        // Hidden until onOpened slides it in.
        mpCloseButton->setVisible(false);
    }
}

void CStaminaHealWindowLayer::updateParameters(CStaminaHealWindow::Kind kind, std::uint32_t minCost,
                                               std::uint32_t minValue, std::uint32_t maxCost, std::uint32_t maxValue)
{
    // The labels and buttons are updated together or not at all, so an incomplete layout never
    // shows half an offer.
    if (mpTitleLabel == nullptr || mpMinTitleLabel == nullptr || mpMaxButton == nullptr || mpMinButton == nullptr ||
        mpMinCostLabel == nullptr || mpMinValueLabel == nullptr || mpMaxCostLabel == nullptr ||
        mpMaxValueLabel == nullptr || mpMaxPopLabel == nullptr)
    {
        return;
    }
    if (kind == CStaminaHealWindow::Kind::Shortage)
    {
        mpTitleLabel->setString("【体力不足】");
        mpMinTitleLabel->setString("仅不足部分");
    }
    else if (kind == CStaminaHealWindow::Kind::Recover)
    {
        mpTitleLabel->setString("【回复体力】");
        mpMinTitleLabel->setString("一点点");
    }
    const std::uint32_t eggs = CSavedataUtility::getSavedataUser()->getEgg();
    // A cost of 0 means there is nothing to offer, so it disables the button however many eggs
    // there are.
    const bool minEnabled = minCost > 0 && eggs >= minCost;
    const bool maxEnabled = maxCost > 0 && eggs >= maxCost;
    mpMinButton->setEnabled(minEnabled);
    mpMaxButton->setEnabled(maxEnabled);
    mpMinCostLabel->setString(signedText("-%u", minCost));
    mpMinValueLabel->setString(signedText("+%u", minValue));
    mpMaxCostLabel->setString(signedText("-%u", maxCost));
    mpMaxValueLabel->setString(signedText("+%u", maxValue));
    setCostFont(mpMinCostLabel, eggs, minCost);
    setCostFont(mpMaxCostLabel, eggs, maxCost);
    // The refill beats 5 points per egg only when it includes free or left-over points. With 12
    // missing it gives 12 for 2 eggs against 5 for 1, so the mark shows; with 10 missing both give
    // 5 per egg and it stays hidden.
    mpMaxPopLabel->setVisible(minEnabled && maxEnabled && maxValue % kPointsPerEgg != 0 && maxValue != minValue);
}

void CStaminaHealWindowLayer::show()
{
    // opening_ covers the time between the call and onOpened, when input is not yet a sign that
    // the window is up; a repeated call would otherwise restart the opening.
    if (opening_ || isInputEnabled())
    {
        return;
    }
    opening_ = true;
    CWindowLayer<CStaminaHealWindowLayer>::show();
}

void CStaminaHealWindowLayer::onOpened()
{
    opening_ = false;
    showButton();
}

void CStaminaHealWindowLayer::showButton()
{
    slideInButton(mpCloseButton);
}

void CStaminaHealWindowLayer::dismiss()
{
    if (!isInputEnabled())
    {
        return;
    }
    CWindowLayer<CStaminaHealWindowLayer>::dismiss();
    slideOutButton(mpCloseButton);
}

CStaminaHealWindow* CStaminaHealWindowLayer::ownerWindow() const
{
    // Gives null when the owner is of another type, so the button handlers check the result before
    // forwarding.
    return dynamic_cast<CStaminaHealWindow*>(getOwner());
}

void CStaminaHealWindowLayer::onCloseButtonPushed(e2d::Ref*, e2d::extension::Control::EventType)
{
    if (!isInputEnabled())
    {
        return;
    }
    if (CStaminaHealWindow* window = ownerWindow())
    {
        window->close();
    }
}

// The input check drops presses that arrive while the window is not ready for them, so they open
// no confirmation.
void CStaminaHealWindowLayer::onMaxButtonPushed(e2d::Ref*, e2d::extension::Control::EventType)
{
    if (!isInputEnabled())
    {
        return;
    }
    if (CStaminaHealWindow* window = ownerWindow())
    {
        window->onMaxButtonPushed();
    }
}

void CStaminaHealWindowLayer::onMinButtonPushed(e2d::Ref*, e2d::extension::Control::EventType)
{
    if (!isInputEnabled())
    {
        return;
    }
    if (CStaminaHealWindow* window = ownerWindow())
    {
        window->onMinButtonPushed();
    }
}
