/*
 * Shows an edit box in one of two ways: through a text field while it is edited, and through a
 * text label or a placeholder label while it is not. openKeyboard hides the labels, shows the
 * field and asks for the focus; textFieldShouldEndEditing tells the delegate and lets onEndEditing
 * swap them back. The field holds the text, and getText filters it for callers and for the text
 * label. initWithSize has to succeed first, since it makes the field and the labels that the other
 * methods work on. editState_ records whether editing is under way.
 */
#include "platform/EditBoxImplLinux.h"

#include "core/Director.h"
#include "core/Log.h"
#include "core/Scheduler.h"
#include "core/StringUtils.h"
#include "math/AffineTransform.h"
#include "platform/E2DEAGLView.h"
#include "platform/EditBoxTextField.h"
#include "platform/GLView.h"
#include "text/Label.h"

#include <cmath>
#include <new>

namespace e2d::ui {
namespace {

// The repost is scheduled and cancelled by this key together with the box as target, so both calls
// must use the same pair.
const char* const kRepostKey = "EditBoxImplLinux.repostKeyboard";
const char* const kObjectReplacement = "\xEF\xBF\xBC"; // U+FFFC
const char* const kSecureCharacter = "\xE2\x97\x8F";   // ●

// The GL view's scales and the platform view's content scale (points to pixels).
struct ViewScales
{
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    float contentScale = 1.0f;
};

// Each scale stays at 1 when the view it comes from does not exist, so callers can multiply and
// divide without checking.
ViewScales viewScales()
{
    ViewScales scales;
    if (GLView* glView = Director::getInstance()->getOpenGLView())
    {
        scales.scaleX = glView->getScaleX();
        scales.scaleY = glView->getScaleY();
        if (E2DEAGLView* view = glView->getEAGLView())
            scales.contentScale = view->getContentScaleFactor();
    }
    // Callers divide by this scale. The negated comparison turns away zero and negative values and
    // also NaN, which a plain "<= 0" test would let through.
    if (!(scales.contentScale > 0.0f))
        scales.contentScale = 1.0f;
    return scales;
}

} // namespace

EditBoxImpl* createEditBoxImpl(EditBox* editBox)
{
    // With nothrow, running out of memory gives a null pointer instead of an exception.
    return new (std::nothrow) EditBoxImplLinux(editBox);
}

EditBoxImplLinux::EditBoxImplLinux(EditBox* editBox) : EditBoxImpl(editBox) {}

EditBoxImplLinux::~EditBoxImplLinux()
{
    // The scheduled callback captures this box, so it must not stay in the scheduler after the box
    // is gone.
    cancelRepost();
}

// A non-null repostScheduler_ means that a repost is waiting and that one reference to the
// scheduler is held. The reference is released last, because the scheduler must still be alive for
// unschedule.
void EditBoxImplLinux::cancelRepost()
{
    if (!repostScheduler_)
        return;
    Scheduler* scheduler = repostScheduler_;
    repostScheduler_ = nullptr;
    scheduler->unschedule(kRepostKey, this);
    scheduler->release();
}

bool EditBoxImplLinux::initWithSize(const Size& size)
{
    const ViewScales scales = viewScales();
    // The field's frame is in points: design units times the GL scale give pixels, and dividing by
    // the content scale gives points. A width of 200 with scaleX 1.5 and content scale 2 becomes
    // 150.
    const Rect frame(0, 0, size.width * scales.scaleX / scales.contentScale,
                     size.height * scales.scaleY / scales.contentScale);
    field_.reset(new (std::nothrow) EditBoxTextField(this, frame));
    if (!field_ || !field_->init())
    {
        field_.reset();
        log("EditBoxImplLinux: initWithSize: the text field cannot be made");
        return false;
    }
    // The field draws in the box's own units, over the box.
    editBox_->addChildAtZOrder(field_->getDisplayNode(), kLabelZOrder);

    const std::string fontName = field_->getFontName();
    // The labels start with the field's own font, so typed and inactive text look alike. The size
    // 12 is a placeholder that the two font calls below replace.
    textLabel_ = Label::createWithSystemFont("", fontName, 12);
    placeholderLabel_ = Label::createWithSystemFont("", fontName, 12);
    if (!textLabel_ || !placeholderLabel_)
        return false;
    // Anchored at the left edge and half height, so the position set in setContentSize is the left
    // end of the text's middle line.
    textLabel_->setAnchorPoint(Vec2(0, 0.5f));
    placeholderLabel_->setAnchorPoint(Vec2(0, 0.5f));
    textLabel_->setTextColor(Color4B(255, 255, 255, 255));
    // There is no text yet, so the placeholder is the label that shows first.
    textLabel_->setVisible(false);
    placeholderLabel_->setTextColor(Color4B(166, 166, 166, 255));
    editBox_->addChildAtZOrder(textLabel_, kLabelZOrder);
    editBox_->addChildAtZOrder(placeholderLabel_, kLabelZOrder);

    // Rounded down to whole sizes: a box 25 high gets 16 for the text and 12 for the placeholder.
    const int fontSize = static_cast<int>(std::floor(size.height * 2 / 3));
    setFont(fontName.c_str(), fontSize);
    // A hint smaller than what is typed, so it does not read as text already entered.
    setPlaceholderFont(fontName.c_str(), static_cast<int>(std::floor(size.height / 2)));
    // Comes last because it positions the labels and sizes the field, which must exist by now.
    setContentSize(size);
    return true;
}

void EditBoxImplLinux::setFont(const char* fontName, int fontSize)
{
    const std::string name = fontName ? fontName : "";
    // An empty or unknown name draws with the system font (the label's font lookup falls back).
    if (field_)
        field_->setFont(name, static_cast<float>(fontSize));
    if (textLabel_)
    {
        textLabel_->setSystemFontName(name);
        textLabel_->setSystemFontSize(static_cast<float>(fontSize));
    }
}

void EditBoxImplLinux::setFontColor(const Color4B& color)
{
    if (field_)
        field_->setTextColor(color);
    if (textLabel_)
        textLabel_->setTextColor(color);
}

void EditBoxImplLinux::setPlaceholderFont(const char* fontName, int fontSize)
{
    if (!placeholderLabel_)
        return;
    placeholderLabel_->setSystemFontName(fontName ? fontName : "");
    placeholderLabel_->setSystemFontSize(static_cast<float>(fontSize));
}

void EditBoxImplLinux::setPlaceholderFontColor(const Color4B& color)
{
    if (placeholderLabel_)
        placeholderLabel_->setTextColor(color);
    // The composition shows in the placeholder colour.
    if (field_)
        field_->setPlaceholderColor(color);
}

void EditBoxImplLinux::setInputMode(EditBox::InputMode inputMode)
{
    if (!field_)
        return;
    // The settings are read, changed in one member and written back whole, so what setInputFlag
    // and setReturnType have stored is kept.
    KeyboardSettings settings = field_->getKeyboardSettings();
    switch (inputMode)
    {
    case EditBox::InputMode::EMAIL_ADDRESS:
        settings.type = KeyboardSettings::Type::EMAIL_ADDRESS;
        break;
    case EditBox::InputMode::NUMERIC:
    case EditBox::InputMode::DECIMAL:
        settings.type = KeyboardSettings::Type::DECIMAL_PAD;
        break;
    case EditBox::InputMode::PHONE_NUMBER:
        settings.type = KeyboardSettings::Type::PHONE_PAD;
        break;
    case EditBox::InputMode::URL:
        settings.type = KeyboardSettings::Type::URL;
        break;
    default:
        settings.type = KeyboardSettings::Type::DEFAULT;
        break;
    }
    field_->setKeyboardSettings(settings);
}

// Flags add up over calls, because each case changes one setting and leaves the others: PASSWORD
// followed by INITIAL_CAPS_WORD gives secure entry with capitalised words. A flag without a case
// returns early and writes nothing.
void EditBoxImplLinux::setInputFlag(EditBox::InputFlag inputFlag)
{
    if (!field_)
        return;
    KeyboardSettings settings = field_->getKeyboardSettings();
    switch (inputFlag)
    {
    case EditBox::InputFlag::PASSWORD:
        settings.secureTextEntry = true;
        break;
    case EditBox::InputFlag::SENSITIVE:
        settings.autocorrection = false;
        break;
    case EditBox::InputFlag::INITIAL_CAPS_WORD:
        settings.capitalization = KeyboardSettings::Capitalization::WORDS;
        break;
    case EditBox::InputFlag::INITIAL_CAPS_SENTENCE:
        settings.capitalization = KeyboardSettings::Capitalization::SENTENCES;
        break;
    case EditBox::InputFlag::INITIAL_CAPS_ALL_CHARACTERS:
        settings.capitalization = KeyboardSettings::Capitalization::ALL_CHARACTERS;
        break;
    default:
        return;
    }
    field_->setKeyboardSettings(settings);
}

void EditBoxImplLinux::setReturnType(EditBox::KeyboardReturnType returnType)
{
    if (!field_)
        return;
    KeyboardSettings settings = field_->getKeyboardSettings();
    switch (returnType)
    {
    case EditBox::KeyboardReturnType::DONE:
        settings.returnKey = KeyboardSettings::ReturnKey::DONE;
        break;
    case EditBox::KeyboardReturnType::SEND:
        settings.returnKey = KeyboardSettings::ReturnKey::SEND;
        break;
    case EditBox::KeyboardReturnType::SEARCH:
        settings.returnKey = KeyboardSettings::ReturnKey::SEARCH;
        break;
    case EditBox::KeyboardReturnType::GO:
        settings.returnKey = KeyboardSettings::ReturnKey::GO;
        break;
    default:
        settings.returnKey = KeyboardSettings::ReturnKey::DEFAULT;
        break;
    }
    field_->setKeyboardSettings(settings);
}

void EditBoxImplLinux::setText(const char* text)
{
    // Null leaves the field's text as it is, and a text equal to the present one is not set again.
    // The comparison uses the field's raw text, not the filtered text from getText.
    if (field_ && text && field_->getText() != text)
        field_->setText(text);
    refreshInactiveText();
}

const char* EditBoxImplLinux::getText()
{
    if (!field_)
        return nullptr;
    textWithoutObjects_ = field_->getText();
    // The search resumes at the position just erased, because the following bytes have moved down
    // to it; this catches neighbouring marks. With "a", two marks and "b", both are found at index
    // 1 and "ab" remains. The 3 is the mark's length in UTF-8 bytes.
    for (size_t at = textWithoutObjects_.find(kObjectReplacement); at != std::string::npos;
         at = textWithoutObjects_.find(kObjectReplacement, at))
        textWithoutObjects_.erase(at, 3);
    return textWithoutObjects_.c_str();
}

void EditBoxImplLinux::setPlaceHolder(const char* text)
{
    const std::string placeholder = text ? text : "";
    if (field_)
        field_->setPlaceholder(placeholder);
    if (placeholderLabel_)
        placeholderLabel_->setString(placeholder);
}

void EditBoxImplLinux::doAnimationWhenKeyboardMove(float duration, float distance)
{
    // A negative distance is passed on even when this box is not being edited; zero or a positive
    // one only while it is. So -100 gets through in either state, and 100 needs editState_ to be
    // true.
    if (!editState_ && !(distance < 0.0f))
        return;
    if (GLView* glView = Director::getInstance()->getOpenGLView())
    {
        if (E2DEAGLView* view = glView->getEAGLView())
            view->doAnimationWhenKeyboardMoveWithDuration(duration, distance);
    }
}

void EditBoxImplLinux::openKeyboard()
{
    // A touch on the field being edited leaves it as it is.
    if (!field_ || field_->isFirstResponder())
        return;
    if (textLabel_)
        textLabel_->setVisible(false);
    if (placeholderLabel_)
        placeholderLabel_->setVisible(false);
    // The field is shown and moved over the box before it asks for the focus, as the box may have
    // moved while the field was hidden.
    field_->setHidden(false);
    adjustTextFieldPosition();
    // editState_ is tested as well, so the labels are not brought back over a field that has
    // already begun editing.
    if (!field_->becomeFirstResponder() && !editState_)
        onEndEditing(); // the keyboard was refused: back to the inactive labels
}

void EditBoxImplLinux::closeKeyboard()
{
    // Only gives up the focus. Swapping the field for the labels is left to
    // textFieldShouldEndEditing.
    if (field_)
        field_->resignFirstResponder();
}

void EditBoxImplLinux::setPosition(const Vec2& position)
{
    position_ = position;
    adjustTextFieldPosition();
}

void EditBoxImplLinux::setVisible(bool /*visible*/) {}

// The labels and the display size use the box's own units, while the field's frame is in points,
// so only the frame is scaled.
void EditBoxImplLinux::setContentSize(const Size& size)
{
    contentSize_ = size;
    if (textLabel_)
        textLabel_->setPosition(Vec2(kLabelInset, size.height / 2));
    if (placeholderLabel_)
        placeholderLabel_->setPosition(Vec2(kLabelInset, size.height / 2));
    if (field_)
    {
        const ViewScales scales = viewScales();
        // The present frame is read first so that its origin, which adjustTextFieldPosition looks
        // after, is kept.
        Rect frame = field_->getFrame();
        frame.size =
            Size(size.width * scales.scaleX / scales.contentScale, size.height * scales.scaleY / scales.contentScale);
        field_->setFrame(frame);
        field_->setDisplaySize(size);
    }
}

void EditBoxImplLinux::setAnchorPoint(const Vec2& anchorPoint)
{
    anchorPoint_ = anchorPoint;
    setPosition(position_);
}

void EditBoxImplLinux::updatePosition(float /*dt*/)
{
    if (field_)
        adjustTextFieldPosition();
}

void EditBoxImplLinux::draw() {}

void EditBoxImplLinux::onEnter()
{
    adjustTextFieldPosition();
    // Fills the text label from the field without changing which label is visible.
    const char* text = getText();
    setInactiveText(text ? text : "");
}

// Moves the field's frame over the box, leaving its size alone. The place comes from the box's
// world transform, so a move of any parent node counts too, but only once this is called again, as
// updatePosition does.
void EditBoxImplLinux::adjustTextFieldPosition()
{
    GLView* glView = Director::getInstance()->getOpenGLView();
    if (!field_ || !glView)
        return;
    const Size& size = editBox_->getContentSize();
    const Rect rect =
        RectApplyAffineTransform(Rect(0, 0, size.width, size.height), editBox_->getNodeToWorldAffineTransform());
    E2DEAGLView* view = glView->getEAGLView();
    const float viewHeight = view ? static_cast<float>(view->getHeight()) : glView->getFrameSize().height;
    const ViewScales scales = viewScales();
    const Vec2& viewport = glView->getViewPortRect().origin;
    Rect frame = field_->getFrame();
    frame.origin.x = (rect.origin.x * scales.scaleX + viewport.x) / scales.contentScale;
    // World y grows upwards and the frame's y grows downwards, so the box's top edge is subtracted
    // from the view height. With y 100, height 40, scaleY 2, viewport y 10, view height 800 and
    // content scale 2, the top edge is at 290 and the result is (800 - 290) / 2 = 255.
    frame.origin.y =
        (viewHeight - ((rect.origin.y + rect.size.height) * scales.scaleY + viewport.y)) / scales.contentScale;
    field_->setFrame(frame);
}

void EditBoxImplLinux::setInactiveText(const std::string& text)
{
    if (!textLabel_)
        return;
    if (field_ && field_->getKeyboardSettings().secureTextEntry)
    {
        // One mark per character (not per byte: that would double or triple Chinese and tell
        // the text's byte length).
        std::string marks;
        const int count = StringUtils::getCharacterCountInUTF8String(text);
        for (int i = 0; i < count; ++i)
            marks += kSecureCharacter;
        textLabel_->setString(marks);
    }
    else
    {
        textLabel_->setString(text);
    }
    // A box 200 wide leaves 190 for the text. A label 250 wide is then limited to 190 at its
    // present height, and one that fits is left alone.
    const float maxWidth = contentSize_.width - kInactiveTextMargin;
    const Size labelSize = textLabel_->getContentSize();
    if (labelSize.width > maxWidth)
        textLabel_->setDimensions(maxWidth, labelSize.height);
}

void EditBoxImplLinux::refreshInactiveText()
{
    // While the field is showing, the labels stay as they are, so a setText during editing does
    // not draw a second copy of the text beneath it.
    if (!field_ || !field_->isHidden())
        return;
    const char* value = getText();
    const std::string text = value ? value : "";
    setInactiveText(text);
    if (textLabel_)
        textLabel_->setVisible(!text.empty());
    if (placeholderLabel_)
        placeholderLabel_->setVisible(text.empty());
}

// Unlike refreshInactiveText, this hides the field itself and so also works while it is still
// showing. Exactly one of the two labels ends up visible, depending on whether the text is empty.
void EditBoxImplLinux::onEndEditing()
{
    if (field_)
        field_->setHidden(true);
    const char* value = getText();
    const std::string text = value ? value : "";
    if (textLabel_)
        textLabel_->setVisible(!text.empty());
    if (placeholderLabel_)
        placeholderLabel_->setVisible(text.empty());
    if (!text.empty())
        setInactiveText(text);
}

void EditBoxImplLinux::textFieldShouldBeginEditing(bool keyboardShown)
{
    // Set before anything else, so that a keyboard move arriving from now on passes the test in
    // doAnimationWhenKeyboardMove and the delegate sees isEditing as true.
    editState_ = true;
    if (keyboardShown)
    {
        // The keyboard stays up for this field: its will-show comes again (from a zero-delay timer),
        // so this box gets its slide.
        cancelRepost();
        repostScheduler_ = Director::getInstance()->getScheduler();
        // Keeps the scheduler alive until the callback or cancelRepost clears the pointer;
        // whichever comes first gives this reference up. Cancelling beforehand means that at most
        // one is held.
        repostScheduler_->retain();
        repostScheduler_->schedule(
            [this](float) {
                // Done with the scheduler first: the repost may end up destroying this box.
                Scheduler* scheduler = repostScheduler_;
                repostScheduler_ = nullptr;
                // autorelease puts the release off, because this callback is being run by the
                // scheduler itself and an immediate release could destroy it in the middle of its
                // work.
                if (scheduler)
                    scheduler->autorelease();
                if (GLView* glView = Director::getInstance()->getOpenGLView())
                {
                    if (E2DEAGLView* view = glView->getEAGLView())
                        view->doAnimationWhenAnotherEditBeClicked();
                }
            },
            this, 0.0f, 0, 0.0f, false, kRepostKey);
    }
    if (delegate_)
        delegate_->editBoxEditingDidBegin(editBox_);
}

bool EditBoxImplLinux::shouldChangeCharacters(size_t currentLength, size_t replacedLength,
                                              size_t replacementLength) const
{
    // A negative maximum, the initial value, means no limit.
    if (maxLength_ < 0)
        return true;
    // A change that does not lengthen the text is always allowed, so a text set longer than
    // the maximum can still be shortened.
    if (replacementLength <= replacedLength)
        return true;
    // With a maximum of 10 and 9 units present, replacing 2 by 3 gives 10 and is allowed, while
    // replacing 2 by 4 gives 11 and is refused. The cast is sound because negative maximums have
    // returned above.
    return currentLength - replacedLength + replacementLength <= static_cast<size_t>(maxLength_);
}

void EditBoxImplLinux::textChanged()
{
    // The delegate gets a pointer into textWithoutObjects_, which the next getText call rewrites,
    // so text to be kept must be copied.
    if (delegate_)
        delegate_->editBoxTextChanged(editBox_, getText());
}

// The return key only gives up the focus. The delegate's editBoxReturn is sent from
// textFieldShouldEndEditing, after editBoxEditingDidEnd.
void EditBoxImplLinux::textFieldShouldReturn()
{
    if (field_)
        field_->resignFirstResponder();
}

void EditBoxImplLinux::textFieldShouldEndEditing()
{
    // Cleared before the delegate calls, so that isEditing already answers false inside them.
    editState_ = false;
    refreshInactiveText();
    if (delegate_)
    {
        delegate_->editBoxEditingDidEnd(editBox_);
        delegate_->editBoxReturn(editBox_);
    }
    // Runs after the delegate, so a text that it sets in its callbacks is the one the label shows.
    onEndEditing();
}

} // namespace e2d::ui
