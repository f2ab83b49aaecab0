#include "scenes/story/CNameEntryWindow.h"

#include "cockpit/CCockpitWindowParts.h"
#include "common/CommonDefines.h"
#include "common/label/CTextLabel.h"
#include "common/layer/CCustomLoaders.h"
#include "common/sound/CArborSound.h"
#include "common/window/CMessageWindow.h"
#include "common/window/CMessageWindowLayer.h"
#include "common/window/CWindowLayer.h"
#include "core/Log.h"
#include "core/RetainedHandle.h"
#include "core/StringUtils.h"
#include "data/CSavedataUser.h"
#include "data/CSavedataUtility.h"
#include "extension/ControlButton.h"
#include "scene/ActionComposite.h"
#include "scene/ActionInstants.h"
#include "scene/ActionIntervals.h"
#include "scene/ClippingRectangleNode.h"
#include "scene/Layer.h"
#include "scene/Sprite.h"
#include "scenes/story/StoryParts.h"
#include "text/FontAtlas.h"
#include "text/FontAtlasCache.h"
#include "text/Label.h"
#include "text/TTFConfig.h"
#include "ui/Scale9Sprite.h"

#include <algorithm>
#include <memory>
#include <new>
#include <utility>

namespace {
constexpr int kPulseTag = 1;
// Any size answers whether the font has a glyph; this is the confirmation text's, whose atlas it shares.
constexpr int kGlyphProbeSize = 26;
} // namespace

// ---- CNameEntryWindowLayer ----

const CLytBindings<CNameEntryWindowLayer>& CNameEntryWindowLayer::lytBindings()
{
    using L = CNameEntryWindowLayer;
    static const CLytBindings<L> bindings{"Classes/scenes/story/CNameEntryWindow",
                                          {LYT_MEMBER(L, mpWindowLayer), LYT_MEMBER(L, mpEditBoxNode),
                                           LYT_MEMBER(L, mpClippingLayer), LYT_MEMBER(L, mpCharacterImage),
                                           LYT_MEMBER(L, mpCloseButton)},
                                          {LYT_CONTROL_HANDLER(L, onCloseButtonPushed)},
                                          {}};
    return bindings;
}

void CNameEntryWindowLayer::onNodeLoaded(e2d::Node*, layoutreader::NodeLoader*)
{
    requireLytMembers(lytBindings().sourceFile, {{"mpWindowLayer", mpWindowLayer},
                                                 {"mpEditBoxNode", mpEditBoxNode},
                                                 {"mpClippingLayer", mpClippingLayer},
                                                 {"mpCharacterImage", mpCharacterImage},
                                                 {"mpCloseButton", mpCloseButton}});
    name_ = CSavedataUtility::getSavedataUser()->getName();
    claimTouchesOn(this, [this](e2d::Touch* touch) { return isTouchOnPanel(mpWindowLayer, touch); });

    const e2d::Size clipSize = mpClippingLayer->getContentSize();
    clippingNode_ = e2d::ClippingRectangleNode::create(e2d::Rect(0.0f, 0.0f, clipSize.width, clipSize.height));
    if (clippingNode_ != nullptr)
    {
        clippingNode_->setPosition(mpClippingLayer->getPosition());
        mpWindowLayer->addChild(clippingNode_);
        // Kept alive across the move from the layout into the clipping node.
        mpCharacterImage->retain();
        mpCharacterImage->removeFromParentAndCleanup(false);
        clippingNode_->addChild(mpCharacterImage);
        mpCharacterImage->release();
        clippingNode_->setVisible(false);
    }

    editBox_ = e2d::ui::EditBox::create(mpEditBoxNode->getContentSize(),
                                        e2d::ui::Scale9Sprite::createWithSpriteFrameName("button_dummy.png"));
    if (editBox_ != nullptr)
    {
        editBox_->setPosition(mpEditBoxNode->getPosition());
        // Scripted runs tap the field by this name: it lies over the layout's place for it.
        editBox_->setName("nameField");
        editBox_->setMaxLength(kFieldMaxLength);
        editBox_->setInputMode(e2d::ui::EditBox::InputMode::SINGLE_LINE);
        editBox_->setReturnType(e2d::ui::EditBox::KeyboardReturnType::DONE);
        editBox_->setFontColor(e2d::Color3B(0, 0, 0));
        editBox_->setDelegate(this);
        editBox_->setText("");
        editBox_->setPlaceHolder("点击输入");
        // A placeholder's grey, yet dark enough to read on the white field (4.4:1).
        editBox_->setPlaceholderFontColor(e2d::Color3B(120, 120, 120));
        mpWindowLayer->addChild(editBox_);
    }
    mpCloseButton->setTitleForState("OK", e2d::extension::Control::State::NORMAL);

    limitNote_ = dynamic_cast<e2d::Label*>(mpWindowLayer->getChildByTag(kLimitNoteTag));
    // The name an empty field gives, in view before the player confirms it.
    defaultNote_ = dynamic_cast<e2d::Label*>(mpWindowLayer->getChildByTag(kDefaultNoteTag));
    if (defaultNote_ != nullptr)
    {
        defaultNote_->setString(e2d::StringUtils::format("不填写时为『%s』", getEnteredName().c_str()));
    }
}

void CNameEntryWindowLayer::editBoxTextChanged(e2d::ui::EditBox* editBox, const std::string& typed)
{
    // Refused as it is typed or pasted, so the field never shows what the name would lose.
    const std::string text = keepDrawable(typed);
    if (text != typed && editBox != nullptr)
    {
        editBox->setText(text.c_str());
    }
    const std::string kept = limitName(text);
    const bool cut = kept != text && !kept.empty();
    if (cut && editBox != nullptr)
    {
        // NOTE: setText calls this delegate again, with the kept text: that inner call finds
        // nothing to cut and marks the field full; this one then goes on and pulses once more.
        editBox->setText(kept.c_str());
    }
    if (limitNote_ == nullptr)
    {
        return;
    }
    const bool full = e2d::StringUtils::getCharacterCountInUTF8String(kept) >= kMaxCharacters;
    const bool wasFull = full_;
    full_ = full;
    // Once full, the note turns the cream panel's red.
    limitNote_->setColor(full ? kPanelTextRed : layoutColourOf(limitNote_));
    if (full && (!wasFull || cut))
    {
        limitNote_->stopActionByTag(kPulseTag);
        limitNote_->setScale(1.0f);
        e2d::Action* pulse = e2d::Sequence::createWithTwoActions(e2d::ScaleTo::create(0.1f, 1.15f),
                                                                 e2d::ScaleTo::create(0.1f, 1.0f));
        pulse->setTag(kPulseTag);
        limitNote_->runAction(pulse);
    }
}

std::string CNameEntryWindowLayer::limitName(const std::string& text)
{
    if (text.empty())
    {
        return text;
    }
    // The count reads up to a NUL and is 0 for any ill-formed sequence.
    if (text.find('\0') != std::string::npos || e2d::StringUtils::getCharacterCountInUTF8String(text) == 0)
    {
        e2d::log("CNameEntryWindow: the typed name is not UTF-8; it counts as empty");
        return "";
    }
    int starts = 0;
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        // Every byte but a continuation byte starts a code point.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && ++starts > kMaxCharacters)
        {
            return text.substr(0, i);
        }
    }
    return text;
}

std::string CNameEntryWindowLayer::keepDrawable(const std::string& text)
{
    std::u16string units;
    if (text.empty() || !e2d::StringUtils::UTF8ToUTF16(text, units))
    {
        return text;
    }
    e2d::FontAtlas* atlas = e2d::FontAtlasCache::getTTFAtlas(e2d::TTFConfig(kBodyFontFile, kGlyphProbeSize));
    if (atlas == nullptr)
    {
        return text;
    }
    atlas->prepareLetters(units);
    std::u16string kept;
    for (const char16_t unit : units)
    {
        e2d::FontLetterDefinition letter;
        // A character beyond the basic plane (an emoji) comes as a surrogate pair, which no
        // label draws: its halves have no glyph of their own.
        const bool surrogate = unit >= 0xD800 && unit <= 0xDFFF;
        if (!surrogate && atlas->getLetterDefinition(unit, letter) && letter.validDefinition)
        {
            kept += unit;
        }
    }
    e2d::FontAtlasCache::releaseAtlas(atlas);
    std::string out;
    return kept.size() == units.size() || !e2d::StringUtils::UTF16ToUTF8(kept, out) ? text : out;
}

void CNameEntryWindowLayer::editBoxReturn(e2d::ui::EditBox* editBox)
{
    if (editBox == nullptr)
    {
        return;
    }
    const std::string typed = editBox->getText();
    name_ = limitName(keepDrawable(typed));
    if (name_ != typed)
    {
        editBox->setText(name_.c_str());
    }
}

std::string CNameEntryWindowLayer::getEnteredName() const
{
    std::u16string units;
    if (!e2d::StringUtils::UTF8ToUTF16(name_, units))
    {
        return kDefaultName;
    }
    // A name of spaces alone would sign the letter blank.
    const bool blank =
        std::all_of(units.begin(), units.end(), [](char16_t unit) { return e2d::StringUtils::isUnicodeSpace(unit); });
    return blank ? kDefaultName : name_;
}

void CNameEntryWindowLayer::show()
{
    if (shown_)
    {
        return;
    }
    setVisible(true);
    mpWindowLayer->stopAllActions();
    popInWindowPanel(mpWindowLayer, kScaleSeconds, [this] {
        shown_ = true;
        if (clippingNode_ != nullptr)
        {
            clippingNode_->setVisible(true);
        }
    });
}

void CNameEntryWindowLayer::dismiss()
{
    if (!shown_)
    {
        return;
    }
    shown_ = false;
    if (clippingNode_ != nullptr)
    {
        clippingNode_->setVisible(false);
    }
    shrinkWindowPanel(mpWindowLayer, window_);
}

void CNameEntryWindowLayer::onCloseButtonPushed(e2d::Ref*, e2d::extension::Control::EventType)
{
    if (shown_ && window_ != nullptr)
    {
        window_->onOKButtonPushed();
    }
}

// ---- CNameEntryWindow ----

CNameEntryWindow* CNameEntryWindow::create()
{
    auto* made = new (std::nothrow) CNameEntryWindow();
    if (made != nullptr && made->init())
    {
        made->autorelease();
        return made;
    }
    delete made;
    return nullptr;
}

bool CNameEntryWindow::init()
{
    if (!CWindowBase::init())
    {
        return false;
    }
    layer_ = setupWindowLayer<CNameEntryWindowLayer>("CNameEntryWindow");
    if (layer_ == nullptr)
    {
        return false;
    }
    layer_->setWindow(this);
    return true;
}

void CNameEntryWindow::show(std::function<void()> onDecided)
{
    layer_->show();
    onDecided_ = std::move(onDecided);
}

void CNameEntryWindow::onOKButtonPushed()
{
    if (!layer_->isShown())
    {
        return;
    }
    CArborSound::playSe(CArborSound::Se::Click);
    const std::string name = layer_->getEnteredName();
    CMessageWindow* confirmation = CMessageWindow::createInRunningScene();
    if (confirmation == nullptr)
    {
        return;
    }
    // The name is typed text: it goes in only as an argument, never as a format.
    confirmation->setup(kConfirmTitle, e2d::StringUtils::format(kConfirmText, name.c_str()), "取消", nullptr);
    // Held until the confirmation goes, whichever button closes it.
    const std::shared_ptr<CNameEntryWindow> hold = e2d::retainedHandle(this);
    confirmation->addButton("OK", [hold, name] { hold->confirm(name); });
    coverWindow(confirmation->getLayer()->getPanel());
    confirmation->show(true);
}

void CNameEntryWindow::coverWindow(e2d::Node* panel) const
{
    // Centred on the screen, the confirmation would cut this window and the letter under it at a
    // line that moves with the screen's height; over this panel (no shorter, no narrower) it hides
    // it whole at any height.
    e2d::Node* mine = layer_->getWindowLayer();
    if (panel == nullptr || panel->getParent() == nullptr || mine == nullptr || mine->getParent() == nullptr)
    {
        return;
    }
    panel->setPosition(
        panel->getParent()->convertToNodeSpace(mine->getParent()->convertToWorldSpace(mine->getPosition())));
}

void CNameEntryWindow::confirm(const std::string& name)
{
    CSavedataUtility::getSavedataUser()->setName(name);
    layer_->dismiss();
    if (onDecided_)
    {
        const std::function<void()> decided = onDecided_;
        decided();
    }
}
