/*
 * Runs the letter as a chain of timed actions: the panel slides in, lines fade in one after
 * another, a tap turns the page, and the last tap leads through a short dialogue and name entry to
 * the signature. The layer does the animation, while the window starts the first line after the
 * slide-in and runs the close callback. Each step starts the next from an action's end or a
 * callback, so a step that is cut out stops everything after it. The page index, the line index
 * and the tap flag record where the chain stands.
 */
#include "scenes/story/COpeningLetter.h"

#include "cockpit/CCockpitWindowParts.h"
#include "common/CommonDefines.h"
#include "common/layer/CCustomLoaders.h"
#include "common/sound/CArborSound.h"
#include "common/window/CTalkWindow.h"
#include "core/Log.h"
#include "data/CSavedataUser.h"
#include "data/CSavedataUtility.h"
#include "library/ScreenUtility.h"
#include "scene/ActionComposite.h"
#include "scene/ActionEase.h"
#include "scene/ActionInstants.h"
#include "scene/ActionIntervals.h"
#include "scene/Layer.h"
#include "scenes/event/CEventScreen.h"
#include "scenes/story/CNameEntryWindow.h"
#include "scenes/story/StoryParts.h"
#include "text/Label.h"

#include <new>
#include <string>
#include <vector>

// ---- COpeningLetterLayer ----

const CLytBindings<COpeningLetterLayer>& COpeningLetterLayer::lytBindings()
{
    using L = COpeningLetterLayer;
    static const CLytBindings<L> bindings{
        "Classes/scenes/story/COpeningLetter",
        {LYT_MEMBER(L, mpWindowLayer), LYT_MEMBER(L, mpNameLabel), LYT_MEMBER(L, mpNextLabel)},
        {},
        {}};
    return bindings;
}

const std::vector<std::vector<int>>& COpeningLetterLayer::pages()
{
    // Entries are label tags, while labelIndex_ is a position inside a page: on page 1,
    // labelIndex_ 1 means tag 4.
    static const std::vector<std::vector<int>> table = {{0, 1, 2}, {3, 4}, {5, 6, 7}};
    return table;
}

e2d::Label* COpeningLetterLayer::getLine(int tag) const
{
    // Null when the panel is missing or the tag does not belong to a Label; callers skip such a
    // line.
    return mpWindowLayer != nullptr ? dynamic_cast<e2d::Label*>(mpWindowLayer->getChildByTag(tag)) : nullptr;
}

void COpeningLetterLayer::onNodeLoaded(e2d::Node*, layoutreader::NodeLoader*)
{
    // Comes first because the code below and the later steps use these members without a null
    // check, apart from getLine.
    requireLytMembers(lytBindings().sourceFile,
                      {{"mpWindowLayer", mpWindowLayer}, {"mpNameLabel", mpNameLabel}, {"mpNextLabel", mpNextLabel}});
    // Touches off the panel are left to the letter, which swallows them.
    claimTouchesOn(this, [this](e2d::Touch* touch) {
        if (!isTouchOnPanel(mpWindowLayer, touch))
        {
            return false;
        }
        onTouched();
        // The touch is claimed even when onTouched ignores it, so a tap on the panel while lines
        // are fading has no effect.
        return true;
    });
    for (const std::vector<int>& page : pages())
    {
        for (int tag : page)
        {
            e2d::Label* label = getLine(tag);
            if (label == nullptr)
            {
                continue;
            }
            // Lines stay hidden until nextLabel reaches them.
            label->setVisible(false);
            // Replaces the loader's re-font: the letter is written with taller lines.
            label->setOnEnterCallback([label] {
                e2d::TTFConfig config = label->getTTFConfig();
                config.fontFilePath = kBodyFontFile;
                // The cast drops any fraction, so a size of 24.5 becomes 24.
                config.fontSize = static_cast<int>(label->getSystemFontSize());
                label->setTTFConfig(config);
                label->setLineHeight(kLineHeight);
            });
        }
    }
    mpNameLabel->setVisible(false);
    mpNextLabel->setVisible(false);
}

COpeningLetter* COpeningLetterLayer::letter() const
{
    // Null when the owner is not a COpeningLetter, so callers check it before use.
    return dynamic_cast<COpeningLetter*>(getOwner());
}

void COpeningLetterLayer::show()
{
    // The flag is set only when the slide ends. A call during the slide therefore passes this test
    // and starts the slide again from the right.
    if (shown_)
    {
        return;
    }
    CArborSound::playSe(CArborSound::Se::Page, 1.0f);
    setVisible(true);
    const float width = getScreenWidth();
    // Drops a slide still in progress; two MoveBy actions running together would add up and carry
    // the panel past its place.
    mpWindowLayer->stopAllActions();
    // The panel starts off the right edge and moves one screen width left. With a width of 640 it
    // goes from 960 to 320, the resting position that nextPage and dismiss start from.
    mpWindowLayer->setPositionX(1.5f * width);
    mpWindowLayer->runAction(e2d::Sequence::createWithTwoActions(
        e2d::MoveBy::create(kSlideSeconds, e2d::Vec2(-width, 0.0f)), e2d::CallFunc::create([this] {
            // Until this point dismiss returns without doing anything.
            shown_ = true;
            if (COpeningLetter* owner = letter())
            {
                owner->onWindowShown();
            }
        })));
}

void COpeningLetterLayer::nextLabel()
{
    // Shows one line and calls itself again when that line's sequence ends, until the page is used
    // up. Each line takes 0.5 s of fade and 1.0 s of pause, so on a page of three the prompt
    // appears 3 x 1.5 + 1.0 = 5.5 s after the first call.
    const std::vector<int>& page = pages()[pageIndex_];
    if (labelIndex_ < page.size())
    {
        e2d::Label* label = getLine(page[labelIndex_]);
        // Advances before the null check; otherwise a missing label would make the call below
        // repeat on the same index without end.
        ++labelIndex_;
        if (label == nullptr)
        {
            nextLabel();
            return;
        }
        label->setVisible(true);
        // FadeTo starts from the current opacity, so without this a fully opaque line would appear
        // at once.
        label->setOpacity(0);
        label->setString(CEventScreen::messageText(label->getString()));
        label->runAction(e2d::Sequence::create(e2d::FadeTo::create(kFadeSeconds, 255),
                                               e2d::DelayTime::create(kLinePauseSeconds),
                                               e2d::CallFunc::create([this] { nextLabel(); }), nullptr));
        return;
    }
    // The page is complete. The prompt and the tap flag are switched on together, so a tap counts
    // only once the player can see the prompt.
    runAction(
        e2d::Sequence::createWithTwoActions(e2d::DelayTime::create(kPromptDelaySeconds), e2d::CallFunc::create([this] {
                                                showNext();
                                                waitingForTap_ = true;
                                            })));
}

void COpeningLetterLayer::showNext()
{
    // Removes an earlier pulse before a new one starts, as two would fight over the opacity. One
    // full pulse lasts 2 s, up and down.
    mpNextLabel->stopAllActions();
    mpNextLabel->setVisible(true);
    mpNextLabel->setOpacity(0);
    mpNextLabel->runAction(e2d::RepeatForever::create(
        e2d::Sequence::createWithTwoActions(e2d::EaseSineInOut::create(e2d::FadeTo::create(kPulseSeconds, 255)),
                                            e2d::EaseSineInOut::create(e2d::FadeTo::create(kPulseSeconds, 0)))));
}

void COpeningLetterLayer::onTouched()
{
    if (!waitingForTap_)
    {
        return;
    }
    // The pulse repeats forever and has to be stopped by hand.
    mpNextLabel->stopAllActions();
    mpNextLabel->setVisible(false);
    // Cleared before anything else starts, so a second quick tap cannot turn the page twice or
    // open the dialogue again.
    waitingForTap_ = false;
    // With three pages, indexes 0 and 1 turn the page and index 2 goes on to the signing.
    if (pageIndex_ + 1 < pages().size())
    {
        nextPage();
        return;
    }
    CTalkWindow* talk = CTalkWindow::createInRunningScene();
    if (talk == nullptr)
    {
        return;
    }
    const std::vector<CTalkWindow::MessageUnit> lines{
        CTalkWindow::MessageUnit("？？？", "嗯，就是这样的吧？", nullptr),
        CTalkWindow::MessageUnit("？？？", "啊，最后必须要写上自己的名字！", nullptr)};
    // Both lines are reported here together, before the talk window is shown.
    if (COpeningLetter* owner = letter())
    {
        for (const CTalkWindow::MessageUnit& line : lines)
        {
            owner->spoke(line.name, line.text);
        }
    }
    // This callback carries the chain on to name entry. Both ways through it end in showName,
    // which reads the name from the save data and so needs nothing passed to it.
    talk->setup(0, lines, [this] {
        CNameEntryWindow* entry = CNameEntryWindow::create();
        if (entry == nullptr)
        {
            // Without the window the letter is signed with the saved name.
            showName();
            return;
        }
        addChild(entry);
        entry->show([this] { showName(); });
    });
    talk->show(true);
}

void COpeningLetterLayer::nextPage()
{
    CArborSound::playSe(CArborSound::Se::Page, 1.0f);
    const float width = getScreenWidth();
    // One panel serves all pages. It leaves from 0.5 to -0.5 widths, jumps unseen to 1.5 and
    // slides back to 0.5 with the old lines hidden.
    mpWindowLayer->setPositionX(0.5f * width);
    auto next = e2d::CallFunc::create([this, width] {
        // pageIndex_ still names the old page here, as it advances only after the second slide.
        for (int tag : pages()[pageIndex_])
        {
            if (e2d::Label* label = getLine(tag))
            {
                label->setVisible(false);
            }
        }
        mpWindowLayer->setPositionX(1.5f * width);
        mpWindowLayer->runAction(e2d::Sequence::createWithTwoActions(
            e2d::MoveBy::create(kSlideSeconds, e2d::Vec2(-width, 0.0f)), e2d::CallFunc::create([this] {
                ++pageIndex_;
                // Must be reset along with the page. After a page of three it stands at 3, and the
                // next page of two would count as finished without showing a line.
                labelIndex_ = 0;
                nextLabel();
            })));
    });
    mpWindowLayer->runAction(
        e2d::Sequence::createWithTwoActions(e2d::MoveBy::create(kSlideSeconds, e2d::Vec2(-width, 0.0f)), next));
}

void COpeningLetterLayer::showName()
{
    const std::string name = CSavedataUtility::getSavedataUser()->getName();
    // The signature shows for a few seconds only: what plays the game by its window reads this line.
    e2d::logInfo("COpeningLetter: the letter is signed %s", name.c_str());
    mpNameLabel->setString(name);
    mpNameLabel->setVisible(true);
    mpNameLabel->setOpacity(0);
    // The signature waits 0.5 s, fades in for 0.5 s and stays for 2 s, so the letter closes 3 s
    // after this call.
    mpNameLabel->runAction(e2d::Sequence::create(e2d::DelayTime::create(0.5f), e2d::FadeTo::create(0.5f, 255),
                                                 e2d::DelayTime::create(2.0f), e2d::CallFunc::create([this] {
                                                     if (COpeningLetter* owner = letter())
                                                     {
                                                         owner->close();
                                                     }
                                                 }),
                                                 nullptr));
}

void COpeningLetterLayer::dismiss()
{
    if (!shown_)
    {
        return;
    }
    // Cleared at the start of the slide, so a second call does not start another one.
    shown_ = false;
    CArborSound::playSe(CArborSound::Se::Page, 1.0f);
    const float width = getScreenWidth();
    mpWindowLayer->setPositionX(0.5f * width);
    // The window is removed, not just this layer. The layer is its child and goes with it, so
    // nothing may follow the removal in this sequence.
    e2d::Node* owner = getOwner();
    mpWindowLayer->runAction(e2d::Sequence::createWithTwoActions(
        e2d::MoveBy::create(kSlideSeconds, e2d::Vec2(-width, 0.0f)), e2d::CallFunc::create([owner] {
            if (owner != nullptr)
            {
                owner->removeFromParent();
            }
        })));
}

// ---- COpeningLetter ----

COpeningLetter* COpeningLetter::create()
{
    auto* letter = new (std::nothrow) COpeningLetter();
    if (letter != nullptr && letter->init())
    {
        letter->autorelease();
        return letter;
    }
    // Not yet autoreleased at this point, so a failed object is deleted directly; deleting null
    // does nothing.
    delete letter;
    return nullptr;
}

bool COpeningLetter::init()
{
    if (!CWindowBase::init())
    {
        return false;
    }
    layer_ = setupWindowLayer<COpeningLetterLayer>("COpeningLetter");
    // A missing layer makes create return null, which is why the other methods use layer_
    // unchecked.
    return layer_ != nullptr;
}

void COpeningLetter::show()
{
    layer_->show();
}

void COpeningLetter::onWindowShown()
{
    // Leaves the panel at rest for half a second before the first line starts to fade in.
    runAction(e2d::Sequence::createWithTwoActions(e2d::DelayTime::create(kShownDelaySeconds),
                                                  e2d::CallFunc::create([this] { layer_->nextLabel(); })));
}

void COpeningLetter::close()
{
    // Only starts the slide, so the callback below runs while the panel is still moving out.
    layer_->dismiss();
    // Once: a second close would run the script's next row again.
    std::function<void()> callback = std::move(callback_);
    // A moved-from std::function has no guaranteed state, so the member is emptied explicitly.
    // This happens before the call, so a callback that closes the letter again finds nothing to
    // run.
    callback_ = nullptr;
    if (callback)
    {
        callback();
    }
}
