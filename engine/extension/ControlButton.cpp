/*
 * Runs a push button that shows one label and one background chosen by its state. Tables hold a
 * title, colour, label and background per state, and a state without an entry borrows NORMAL's.
 * Replacing an entry calls needsLayout if that state is current; needsLayout picks the pair to
 * show, sizes the background and then the button. The touch callbacks change the state through
 * setHighlighted and report what happened as control events. The initialisers all end in
 * initWithLabelAndBackgroundSprite, which must succeed before the button is used.
 */
#include "extension/ControlButton.h"

#include "core/Log.h"
#include "scene/ActionIntervals.h"
#include "scene/SpriteFrame.h"
#include "text/Label.h"
#include "text/LabelProtocol.h"
#include "text/TextAlignment.h"

#include <algorithm>

#include <new>

namespace e2d::extension {
namespace {

constexpr float kZoomDuration = 0.05f;

int key(Control::State state)
{
    return static_cast<int>(state);
}

// A state without its own colour shows NORMAL's; white when the table has neither.
Color3B colorIn(const std::unordered_map<int, Color3B>& table, Control::State state)
{
    auto it = table.find(key(state));
    if (it != table.end())
        return it->second;
    it = table.find(key(Control::State::NORMAL));
    return it != table.end() ? it->second : Color3B::WHITE;
}

Rect unionOf(const Rect& a, const Rect& b)
{
    const float minX = std::min(a.getMinX(), b.getMinX());
    const float minY = std::min(a.getMinY(), b.getMinY());
    const float maxX = std::max(a.getMaxX(), b.getMaxX());
    const float maxY = std::max(a.getMaxY(), b.getMaxY());
    // Boxes from (0, 0) to (10, 10) and from (5, -5) to (15, 5) give an origin of (0, -5) and a
    // size of 15 by 15.
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

ControlButton* finishCreate(ControlButton* button, bool initialised)
{
    if (button && initialised)
    {
        button->autorelease();
        return button;
    }
    // delete accepts null, so a failed allocation and a failed initialiser can share this path.
    delete button;
    return nullptr;
}

} // namespace

ControlButton* ControlButton::create()
{
    auto* button = new (std::nothrow) ControlButton();
    // The && keeps init from being called on a null button.
    return finishCreate(button, button && button->init());
}

ControlButton* ControlButton::create(const std::string& title, const std::string& fontName, float fontSize)
{
    auto* button = new (std::nothrow) ControlButton();
    return finishCreate(button, button && button->initWithTitleAndFontNameAndFontSize(title, fontName, fontSize));
}

ControlButton::~ControlButton()
{
    // Gives back the references taken by setTitleLabel and setBackgroundSprite.
    safeRelease(titleLabel_);
    safeRelease(backgroundSprite_);
}

// ---- initialisers

bool ControlButton::init()
{
    return initWithLabelAndBackgroundSprite(
        Label::createWithSystemFont("", "Helvetica", 12, Size::ZERO, TextHAlignment::LEFT, TextVAlignment::TOP),
        ui::Scale9Sprite::create());
}

bool ControlButton::initWithTitleAndFontNameAndFontSize(const std::string& title, const std::string& fontName,
                                                        float fontSize)
{
    return initWithLabelAndBackgroundSprite(Label::createWithSystemFont(title, fontName, fontSize),
                                            ui::Scale9Sprite::create());
}

bool ControlButton::initWithBackgroundSprite(ui::Scale9Sprite* sprite)
{
    return initWithLabelAndBackgroundSprite(Label::createWithSystemFont("", "Arial", 30), sprite);
}

bool ControlButton::initWithLabelAndBackgroundSprite(Node* label, ui::Scale9Sprite* sprite)
{
    if (!label)
    {
        log("ControlButton: initWithLabelAndBackgroundSprite: null label");
        return false;
    }
    if (!Control::init())
        return false;
    // needsLayout returns at once until this is set. Control::init calls the virtual setters, and
    // so needsLayout, before there is a label or background to lay out.
    parentInited_ = true;
    pushed_ = false;
    adjustBackgroundImage_ = true;
    needsLayout();
    setPreferredSize(Size::ZERO);
    zoomOnTouchDown_ = true;
    scaleRatio_ = 1.1f;
    setIgnoreAnchorPointForPosition(false);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setTitleLabel(label);
    setBackgroundSprite(sprite);
    // The tables are still empty, so the loops in setColor and setOpacity reach no label or
    // background. The label keeps its own colour, which is read below as the NORMAL title colour.
    setColor(Color3B::WHITE);
    setOpacity(255);
    setOpacityModifyRGB(true);

    auto* text = dynamic_cast<LabelProtocol*>(label);
    // A label that is no LabelProtocol counts as having no text, and an empty text leaves NORMAL
    // without a title entry.
    setTitleForState(text ? text->getString() : std::string(), State::NORMAL);
    setTitleColorForState(label->getColor(), State::NORMAL);
    // The two setters above already ran needsLayout, which found no label in the table and cleared
    // titleLabel_. Storing the label here makes the next layout pick it up again, so it must stay
    // alive until this call.
    setTitleLabelForState(label, State::NORMAL);
    setBackgroundSpriteForState(sprite, State::NORMAL);
    setLabelAnchorPoint(Vec2(0.5f, 0.5f));
    needsLayout();
    return true;
}

// ---- per-state tables

std::string ControlButton::getTitleForState(State state) const
{
    auto it = titleDispatchTable_.find(key(state));
    if (it != titleDispatchTable_.end())
        return it->second;
    it = titleDispatchTable_.find(key(State::NORMAL));
    return it != titleDispatchTable_.end() ? it->second : std::string();
}

void ControlButton::setTitleForState(const std::string& title, State state)
{
    // An empty title is kept as no entry at all, which makes the state show NORMAL's title again.
    titleDispatchTable_.erase(key(state));
    if (!title.empty())
        titleDispatchTable_[key(state)] = title;
    if (getState() == state)
        needsLayout();
}

Color3B ControlButton::getTitleColorForState(State state) const
{
    return colorIn(titleColorDispatchTable_, state);
}

Color3B ControlButton::getLayoutTitleColorForState(State state) const
{
    return layoutTitleColors_ ? colorIn(*layoutTitleColors_, state) : getTitleColorForState(state);
}

void ControlButton::restoreLayoutTitleColorForState(State state)
{
    // Without layoutTitleColors_ this writes back the colour the state shows now, so a state that
    // was borrowing NORMAL's colour gets an entry of its own.
    setTitleColorForState(getLayoutTitleColorForState(state), state);
}

void ControlButton::setTitleColorForState(const Color3B& color, State state)
{
    titleColorDispatchTable_[key(state)] = color;
    if (getState() == state)
        needsLayout();
}

Node* ControlButton::getTitleLabelForState(State state) const
{
    if (Node* label = titleLabelDispatchTable_.at(key(state)))
        return label;
    return titleLabelDispatchTable_.at(key(State::NORMAL));
}

// A null label only removes the state's entry, after which the state shows NORMAL's label; for
// NORMAL itself, no label is left to fall back on.
void ControlButton::setTitleLabelForState(Node* label, State state)
{
    if (Node* previous = titleLabelDispatchTable_.at(key(state)))
    {
        // The old label must leave the child list as well as the table, or it would stay in the
        // button beside its replacement.
        removeChild(previous, true);
        titleLabelDispatchTable_.erase(key(state));
    }
    if (label)
    {
        titleLabelDispatchTable_.insert(key(state), label);
        // Labels of all states are children at the same time, so each starts hidden and
        // needsLayout shows just the current one.
        label->setVisible(false);
        label->setAnchorPoint(Vec2(0.5f, 0.5f));
        // Order 1 keeps labels in front of the backgrounds, which are added without an order.
        addChildAtZOrder(label, 1);
    }
    if (getState() == state)
        needsLayout();
}

void ControlButton::setTitleTTFForState(const std::string& fontName, State state)
{
    // The new label takes the state's title, or NORMAL's if it has none. It starts at size 12, so
    // setTitleTTFSizeForState has to come after this call.
    setTitleLabelForState(Label::createWithSystemFont(getTitleForState(state), fontName, 12, Size::ZERO,
                                                      TextHAlignment::LEFT, TextVAlignment::TOP),
                          state);
}

std::string ControlButton::getTitleTTFForState(State state) const
{
    auto* label = dynamic_cast<Label*>(getTitleLabelForState(state));
    return label ? label->getSystemFontName() : std::string();
}

void ControlButton::setTitleTTFSizeForState(float size, State state)
{
    // A state without its own label resolves to NORMAL's, so the new size then shows in every
    // state that borrows that label.
    if (auto* label = dynamic_cast<Label*>(getTitleLabelForState(state)))
        label->setSystemFontSize(size);
}

float ControlButton::getTitleTTFSizeForState(State state) const
{
    auto* label = dynamic_cast<Label*>(getTitleLabelForState(state));
    return label ? label->getSystemFontSize() : 0.0f;
}

void ControlButton::setTitleBMFontForState(const std::string& fntFile, State state)
{
    Label* label = Label::createWithBMFont(fntFile, getTitleForState(state), TextHAlignment::LEFT, 0, Vec2::ZERO);
    // Returning before the table is touched keeps the state's previous label.
    if (!label)
    {
        log("ControlButton: setTitleBMFontForState: cannot load \"%s\"", fntFile.c_str());
        return;
    }
    setTitleLabelForState(label, state);
}

std::string ControlButton::getTitleBMFontForState(State state) const
{
    auto* label = dynamic_cast<Label*>(getTitleLabelForState(state));
    return label ? label->getBMFontFilePath() : std::string();
}

ui::Scale9Sprite* ControlButton::getBackgroundSpriteForState(State state) const
{
    if (ui::Scale9Sprite* sprite = backgroundSpriteDispatchTable_.at(key(state)))
        return sprite;
    return backgroundSpriteDispatchTable_.at(key(State::NORMAL));
}

// Works like setTitleLabelForState: the old sprite leaves both the child list and the table, and
// null just removes the entry, so that the state falls back to NORMAL's background.
void ControlButton::setBackgroundSpriteForState(ui::Scale9Sprite* sprite, State state)
{
    if (ui::Scale9Sprite* previous = backgroundSpriteDispatchTable_.at(key(state)))
    {
        removeChild(previous, true);
        backgroundSpriteDispatchTable_.erase(key(state));
    }
    if (sprite)
    {
        backgroundSpriteDispatchTable_.insert(key(state), sprite);
        sprite->setVisible(false);
        sprite->setAnchorPoint(Vec2(0.5f, 0.5f));
        addChild(sprite);
        if (!preferredSize_.equals(Size::ZERO))
        {
            // Setting a size one unit larger first makes the second call a real change even if the
            // sprite already had the wanted size: for 100 by 40 it gets 101 by 41, then 100 by 40.
            sprite->setPreferredSize(Size(preferredSize_.width + 1, preferredSize_.height + 1));
            sprite->setPreferredSize(preferredSize_);
        }
    }
    if (getState() == state)
        needsLayout();
}

void ControlButton::setBackgroundSpriteFrameForState(SpriteFrame* spriteFrame, State state)
{
    setBackgroundSpriteForState(ui::Scale9Sprite::createWithSpriteFrame(spriteFrame), state);
}

// ---- shown pair and sizing

void ControlButton::setTitleLabel(Node* label)
{
    if (label == titleLabel_)
        return;
    // Retaining before releasing keeps the new label alive even if the old one held the last
    // reference to it.
    safeRetain(label);
    safeRelease(titleLabel_);
    titleLabel_ = label;
}

void ControlButton::setBackgroundSprite(ui::Scale9Sprite* sprite)
{
    if (sprite == backgroundSprite_)
        return;
    safeRetain(sprite);
    safeRelease(backgroundSprite_);
    backgroundSprite_ = sprite;
}

// ZERO makes the background fit the title plus the margins. Another size goes to the backgrounds
// already stored, and preferredSize_ keeps it for those added later.
void ControlButton::setPreferredSize(const Size& size)
{
    if (size.equals(Size::ZERO))
    {
        adjustBackgroundImage_ = true;
    }
    else
    {
        adjustBackgroundImage_ = false;
        for (const auto& entry : backgroundSpriteDispatchTable_)
            entry.second->setPreferredSize(size);
    }
    preferredSize_ = size;
    needsLayout();
}

void ControlButton::setLabelAnchorPoint(const Vec2& anchorPoint)
{
    labelAnchorPoint_ = anchorPoint;
    if (titleLabel_)
        titleLabel_->setAnchorPoint(anchorPoint);
}

void ControlButton::setMargins(int horizontal, int vertical)
{
    // The margins count only while the background is fitted to the title; with a preferred size
    // they have no effect.
    marginH_ = horizontal;
    marginV_ = vertical;
    needsLayout();
}

// Works in a fixed order: hide the pair shown so far, pick the pair for the current state, size
// the background from the title, size the button around both, then centre and show them. Each step
// uses the result of the one before it.
void ControlButton::needsLayout()
{
    if (!parentInited_)
        return;
    // Hiding has to come before the pair is replaced below; afterwards these members no longer
    // point to the old nodes, which would stay visible.
    if (titleLabel_)
        titleLabel_->setVisible(false);
    if (backgroundSprite_)
        backgroundSprite_->setVisible(false);
    setLabelAnchorPoint(labelAnchorPoint_);

    const State state = getState();
    currentTitle_ = getTitleForState(state);
    currentTitleColor_ = getTitleColorForState(state);
    setTitleLabel(getTitleLabelForState(state));
    // With no title for this state or for NORMAL, the label keeps the text it already has.
    if (auto* text = dynamic_cast<LabelProtocol*>(titleLabel_); text && !currentTitle_.empty())
        text->setString(currentTitle_);
    // A provisional centre from the old content size. It puts both nodes at the same point, so
    // that their boxes can be united below; the final position follows once the new size is known.
    const Vec2 centre(contentSize_.width / 2, contentSize_.height / 2);
    if (titleLabel_)
    {
        titleLabel_->setColor(currentTitleColor_);
        titleLabel_->setPosition(centre);
    }
    setBackgroundSprite(getBackgroundSpriteForState(state));
    if (backgroundSprite_)
        backgroundSprite_->setPosition(centre);

    const Size titleSize = titleLabel_ ? titleLabel_->getBoundingBox().size : Size::ZERO;
    if (backgroundSprite_)
    {
        if (adjustBackgroundImage_)
        {
            // A title of 60 by 20 with margins 8 and 4 gives a background of 76 by 28.
            backgroundSprite_->setContentSize(
                Size(titleSize.width + 2.0f * marginH_, titleSize.height + 2.0f * marginV_));
        }
        else
        {
            Size size = backgroundSprite_->getPreferredSize();
            // Each axis without a preferred length takes the title's: a preferred size of 120 by 0
            // with a title 20 high gives 120 by 20.
            if (size.width <= 0)
                size.width = titleSize.width;
            if (size.height <= 0)
                size.height = titleSize.height;
            backgroundSprite_->setContentSize(size);
        }
    }

    // Measured only now, because the background has just been resized.
    const Rect titleBox = titleLabel_ ? titleLabel_->getBoundingBox() : Rect::ZERO;
    const Rect backgroundBox = backgroundSprite_ ? backgroundSprite_->getBoundingBox() : Rect::ZERO;
    const Rect both = unionOf(titleBox, backgroundBox);
    setContentSize(both.size);

    // setContentSize changed the size, so the centre computed earlier no longer holds.
    const Vec2 newCentre(contentSize_.width / 2, contentSize_.height / 2);
    if (titleLabel_)
    {
        titleLabel_->setPosition(newCentre);
        titleLabel_->setVisible(true);
    }
    if (backgroundSprite_)
    {
        backgroundSprite_->setPosition(newCentre);
        backgroundSprite_->setVisible(true);
    }
}

// ---- state

void ControlButton::setEnabled(bool enabled)
{
    Control::setEnabled(enabled);
    needsLayout();
}

void ControlButton::setSelected(bool selected)
{
    Control::setSelected(selected);
    needsLayout();
}

void ControlButton::setHighlighted(bool highlighted)
{
    // Must precede Control::setHighlighted, which already runs needsLayout and so reads the state.
    // It also overwrites DISABLED, which is why unhighlightKeepingDisabled exists.
    state_ = highlighted ? State::HIGH_LIGHTED : State::NORMAL;
    Control::setHighlighted(highlighted);
    // A zoom still running would compete with the new one over the button's scale.
    if (getActionByTag(kZoomActionTag))
        stopActionByTag(kZoomActionTag);
    needsLayout();
    if (zoomOnTouchDown_)
    {
        // Only a highlighted, enabled and unselected button grows, to 1.1 unless scaleRatio_ was
        // changed. Every other case goes back to exactly 1, so with zooming on, a different scale
        // set from outside is lost at the next highlight change.
        const float scale = (isHighlighted() && isEnabled() && !isSelected()) ? scaleRatio_ : 1.0f;
        Action* zoom = ScaleTo::create(kZoomDuration, scale);
        zoom->setTag(kZoomActionTag);
        runAction(zoom);
    }
}

// Ends the highlight of a button that was disabled while held. If it is not highlighted there is
// nothing to undo. Otherwise setHighlighted(false) leaves the state at NORMAL, so DISABLED is put
// back and laid out again.
void ControlButton::unhighlightKeepingDisabled()
{
    if (!isHighlighted())
        return;
    setHighlighted(false);
    state_ = State::DISABLED;
    needsLayout();
}

// ---- touches

bool ControlButton::onTouchBegan(Touch* touch, Event* /*event*/)
{
    // Returning false leaves the touch unclaimed. The button's own visibility is tested here
    // because hasVisibleParents looks only at its ancestors.
    if (!isTouchInside(touch) || !isEnabled() || !isVisible() || !hasVisibleParents())
        return false;
    pushed_ = true;
    setHighlighted(true);
    // Sent after the highlight is set, so handlers see the pressed look. A handler may remove the
    // button, so no member is used after this call.
    sendActionsForControlEvents(EventType::TOUCH_DOWN);
    return true;
}

void ControlButton::onTouchMoved(Touch* touch, Event* /*event*/)
{
    // A button that is disabled, not pushed or selected sends no drag events; it only loses its
    // highlight, and a disabled one keeps its disabled look.
    if (!isEnabled() || !pushed_ || isSelected())
    {
        if (!isEnabled())
            unhighlightKeepingDisabled();
        else if (isHighlighted())
            setHighlighted(false);
        return;
    }
    const bool inside = isTouchInside(touch);
    // The highlight remembers whether the previous move was inside, so together with the current
    // position it selects the event. Dragging out of a pressed button sends DRAG_EXIT, further
    // moves outside send DRAG_OUTSIDE, coming back sends DRAG_ENTER, and moves within send
    // DRAG_INSIDE.
    if (inside && !isHighlighted())
    {
        setHighlighted(true);
        sendActionsForControlEvents(EventType::DRAG_ENTER);
    }
    else if (inside)
    {
        sendActionsForControlEvents(EventType::DRAG_INSIDE);
    }
    else if (isHighlighted())
    {
        setHighlighted(false);
        sendActionsForControlEvents(EventType::DRAG_EXIT);
    }
    else
    {
        sendActionsForControlEvents(EventType::DRAG_OUTSIDE);
    }
}

void ControlButton::onTouchEnded(Touch* touch, Event* /*event*/)
{
    // Cleared before any handler runs, so the press is already over when the event arrives.
    pushed_ = false;
    // Disabled while held: the press comes to nothing and the disabled look stays.
    if (!isEnabled())
    {
        unhighlightKeepingDisabled();
        return;
    }
    setHighlighted(false);
    sendActionsForControlEvents(isTouchInside(touch) ? EventType::TOUCH_UP_INSIDE : EventType::TOUCH_UP_OUTSIDE);
}

void ControlButton::onTouchCancelled(Touch* /*touch*/, Event* /*event*/)
{
    pushed_ = false;
    if (!isEnabled())
    {
        unhighlightKeepingDisabled();
        return;
    }
    // The highlight goes before the event is sent, as in onTouchEnded, but the position is not
    // looked at: a cancelled touch does not count as a release inside or outside.
    setHighlighted(false);
    sendActionsForControlEvents(EventType::TOUCH_CANCEL);
}

// ---- colour and opacity reach every state's label and background

void ControlButton::setOpacity(uint8_t opacity)
{
    Control::setOpacity(opacity);
    // Hidden entries are included, so a later change of state shows a pair with the same opacity.
    for (const auto& entry : backgroundSpriteDispatchTable_)
        entry.second->setOpacity(opacity);
    for (const auto& entry : titleLabelDispatchTable_)
        entry.second->setOpacity(opacity);
}

void ControlButton::updateDisplayedOpacity(uint8_t parentOpacity)
{
    Control::updateDisplayedOpacity(parentOpacity);
    // The tables' nodes get the same parent value that the button itself received.
    for (const auto& entry : backgroundSpriteDispatchTable_)
        entry.second->updateDisplayedOpacity(parentOpacity);
    for (const auto& entry : titleLabelDispatchTable_)
        entry.second->updateDisplayedOpacity(parentOpacity);
}

void ControlButton::setColor(const Color3B& color)
{
    Control::setColor(color);
    for (const auto& entry : backgroundSpriteDispatchTable_)
        entry.second->setColor(color);
    // For the label on show this lasts until the next needsLayout, which sets the state's title
    // colour again.
    for (const auto& entry : titleLabelDispatchTable_)
        entry.second->setColor(color);
}

void ControlButton::updateDisplayedColor(const Color3B& parentColor)
{
    Control::updateDisplayedColor(parentColor);
    for (const auto& entry : backgroundSpriteDispatchTable_)
        entry.second->updateDisplayedColor(parentColor);
    for (const auto& entry : titleLabelDispatchTable_)
        entry.second->updateDisplayedColor(parentColor);
}

} // namespace e2d::extension
