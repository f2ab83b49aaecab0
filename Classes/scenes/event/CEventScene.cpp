/*
 * Plays one event script and offers buttons to skip it and to read its message log. setEvent
 * stores what to play and must come before the scene's transition ends, because play then reads
 * those values, builds the screen and starts it. The script's end, a confirmed skip and a screen
 * that cannot be made all lead to finishOnce, which lets only the first of them reach onFinish.
 */
#include "scenes/event/CEventScene.h"

#include "app/Analytics.h"
#include "common/CommonDefines.h"
#include "common/layer/CCustomLoaders.h"
#include "common/sound/CArborSound.h"
#include "common/window/CMessageWindow.h"
#include "data/CDatabase.h"
#include "extension/ControlButton.h"
#include "library/ScreenUtility.h"
#include "scene/ActionInstants.h"
#include "scenes/event/CEventScreen.h"
#include "scenes/event/CMessageLogWindow.h"
#include "text/Label.h"

#include <utility>

namespace {
const char* const kEventButtonFont = "AokaneStd-EB.otf";
constexpr float kEventButtonFontSize = 30.0f;
constexpr float kEventButtonTop = 64.0f;

e2d::Label* eventButtonLabel(const char* title, const e2d::Color3B& colour)
{
    e2d::Label* label = e2d::Label::createWithTTF(title, kEventButtonFont, kEventButtonFontSize);
    if (label != nullptr)
    {
        // The outline is the white title's; a pressed title is the same one dimmed.
        outlineIfLight(label);
        label->setColor(colour);
    }
    return label;
}
} // namespace

// Balances the retain in play; the reference held by the parent node is separate.
CEventScene::~CEventScene()
{
    if (screen_ != nullptr)
    {
        screen_->release();
    }
}

bool CEventScene::init()
{
    return CBaseScene::init();
}

void CEventScene::setEvent(int eventNo, int branch, std::function<void()> finishCallback)
{
    eventNo_ = eventNo;
    branch_ = branch;
    finishCallback_ = std::move(finishCallback);
}

void CEventScene::onEnterTransitionDidFinish()
{
    CBaseScene::onEnterTransitionDidFinish();
    // Started through an action, not called directly, so the script begins once the scene runs its
    // actions.
    runAction(e2d::CallFunc::create([this] { play(); }));
}

void CEventScene::play()
{
    // The scene can finish entering more than once, for example after another scene was pushed
    // over it; the script must not start again.
    if (screen_ != nullptr)
    {
        return;
    }
    screen_ = CEventScreen::create();
    if (screen_ == nullptr)
    {
        // Nothing to play: the story goes on as if it had been watched.
        finishOnce();
        return;
    }
    screen_->retain();
    // The event data and the branch have to be in place before the screen's play is called.
    screen_->setEventData(CDatabase::getEventDatabase()->getDataWithNo(static_cast<std::uint32_t>(eventNo_)));
    screen_->branch = static_cast<std::uint32_t>(branch_);
    addChild(screen_);
    screen_->play([this] { finishOnce(); });
    if (canSkip())
    {
        skipButton_ = addButton("SKIP", getScreenWidth() - 100.0f, &CEventScene::onSkipButtonPushed);
    }
    // Both x values are right edges, so SKIP ends 84 points to the left of where LOG ends.
    logButton_ = addButton("LOG", getScreenWidth() - 16.0f, &CEventScene::onLogButtonPushed);
}

e2d::extension::ControlButton* CEventScene::addButton(const char* title, float x,
                                                      void (CEventScene::*handler)(e2d::Ref*,
                                                                                   e2d::extension::Control::EventType))
{
    e2d::extension::ControlButton* button = e2d::extension::ControlButton::create();
    e2d::Label* normal = eventButtonLabel(title, e2d::Color3B(255, 255, 255));
    e2d::Label* highlighted = eventButtonLabel(title, e2d::Color3B(180, 180, 180));
    // A missing button is logged and the event plays on without it.
    if (button == nullptr || normal == nullptr || highlighted == nullptr)
    {
        e2d::log("CEventScene: the %s button cannot be made", title);
        return nullptr;
    }
    using State = e2d::extension::Control::State;
    button->setTitleLabelForState(normal, State::NORMAL);
    button->setTitleLabelForState(highlighted, State::HIGH_LIGHTED);
    button->setTitleColorForState(e2d::Color3B(180, 180, 180), State::HIGH_LIGHTED);
    button->setZoomOnTouchDown(false);
    button->needsLayout();
    // Anchored at the right middle, so a longer title grows to the left and stays on the screen.
    button->setAnchorPoint(e2d::Vec2(1.0f, 0.5f));
    button->setPosition(e2d::Vec2(x, getScreenHeight() - kEventButtonTop));
    // Scripted runs tap it by its title.
    button->setName(title);
    // The cast to the general handler type holds because the target is this scene, the class the
    // handler belongs to.
    button->addTargetWithActionForControlEvents(this, static_cast<e2d::extension::Control::Handler>(handler),
                                                e2d::extension::Control::EventType::TOUCH_UP_INSIDE);
    addChildAtZOrder(button, kButtonZOrder);
    return button;
}

void CEventScene::finishOnce()
{
    if (finished_)
    {
        return;
    }
    // Set before onFinish, so a call that comes back here from inside it is ignored.
    finished_ = true;
    onFinish();
}

// The script keeps running behind the confirmation, so it may end while the window is open;
// finishOnce then ignores the later skip.
void CEventScene::onSkipButtonPushed(e2d::Ref*, e2d::extension::Control::EventType)
{
    CArborSound::playSe(CArborSound::Se::Click, 1.0f);
    CMessageWindow* window = CMessageWindow::createInRunningScene();
    if (window == nullptr)
    {
        return;
    }
    window->setup("确认", "要跳过这段对话吗？", "取消", nullptr);
    // The script is not stopped: the scene change of onFinish takes it away.
    window->addButton("跳过", [this] {
        trackCommonEvent("跳过事件");
        finishOnce();
    });
    window->show(true);
}

void CEventScene::onLogButtonPushed(e2d::Ref*, e2d::extension::Control::EventType)
{
    CArborSound::playSe(CArborSound::Se::Click, 1.0f);
    // A copy taken at the press, so messages the script adds afterwards do not change this list.
    // Without a screen the list is empty.
    const std::vector<CMessageLogWindow::LogUnit> log =
        screen_ != nullptr ? screen_->messageLog : std::vector<CMessageLogWindow::LogUnit>{};
    CMessageLogWindow* window = CMessageLogWindow::create();
    if (window == nullptr)
    {
        return;
    }
    window->setup(log);
    addChildAtZOrder(window, kLogWindowZOrder);
    window->show();
}
