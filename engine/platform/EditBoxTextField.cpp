/*
 * Runs the typing in an edit box: it takes input from the IME dispatcher, asks the owner about
 * each change, edits the UTF-8 text and draws it with labels and a caret. Editing starts in
 * becomeFirstResponder and ends in resignFirstResponder or, when another field attaches, in
 * didDetachWithIME; both ends meet in endEditing. The flag firstResponder_ gates the input
 * callbacks, and gEditing, shared by all fields, tells an ending field whether another has taken
 * over. refreshDisplay rebuilds the picture from the stored state and does nothing before init has
 * made the nodes.
 */
#include "platform/EditBoxTextField.h"

#include "core/Director.h"
#include "core/IMEDispatcher.h"
#include "core/Log.h"
#include "core/StringUtils.h"
#include "platform/EditBoxImplLinux.h"
#include "platform/GLView.h"
#include "scene/ClippingRectangleNode.h"
#include "scene/LayerColor.h"
#include "text/Label.h"

#include <algorithm>

namespace e2d::ui {
namespace {

// The field being edited now, if any: a field that ends editing closes the keyboard only when
// no other field took it meanwhile.
EditBoxTextField* gEditing = nullptr;

E2DEAGLView* currentView()
{
    GLView* glView = Director::getInstance()->getOpenGLView();
    return glView ? glView->getEAGLView() : nullptr;
}

void setKeyboardOpen(bool open)
{
    if (GLView* glView = Director::getInstance()->getOpenGLView())
        glView->setIMEKeyboardState(open);
}

// Counts UTF-16 units, the measure handed to the owner's shouldChangeCharacters. The letter "a"
// followed by an emoji outside the basic plane gives 3 units, though it takes 5 bytes; text that
// cannot be converted gives 0.
size_t utf16Length(const std::string& text)
{
    std::u16string units;
    return StringUtils::UTF8ToUTF16(text, units) ? units.size() : 0;
}

// Valid UTF-8 in; C0 controls, DEL and C1 controls (U+0080 to U+009F) out.
std::string withoutControlCharacters(const std::string& text)
{
    std::string kept;
    kept.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
    {
        const auto byte = static_cast<unsigned char>(text[i]);
        // Testing single bytes is enough, because every byte of a multi-byte UTF-8 character is
        // 0x80 or above.
        if (byte < 0x20 || byte == 0x7F)
            continue;
        // C1 controls take two bytes, 0xC2 and then 0x80 to 0x9F: U+0085 is C2 85 and goes, while
        // U+00A9 is C2 A9 and stays.
        if (byte == 0xC2 && i + 1 < text.size())
        {
            const auto next = static_cast<unsigned char>(text[i + 1]);
            if (next >= 0x80 && next <= 0x9F)
            {
                // Skips the second byte too; left alone it would make the kept text invalid UTF-8.
                ++i;
                continue;
            }
        }
        kept += text[i];
    }
    return kept;
}

// Where the last whole character of valid UTF-8 begins.
size_t lastCharacterStart(const std::string& text)
{
    size_t start = text.size();
    while (start > 0)
    {
        --start;
        // Continuation bytes have the form 10xxxxxx and are stepped over. For "aé" (61 C3 A9) the
        // search passes A9 at 2 and stops on C3 at 1. Empty text gives 0.
        if ((static_cast<unsigned char>(text[start]) & 0xC0) != 0x80)
            break;
    }
    return start;
}

// The whole text must be one line break; a break among other characters does not count as the
// return key.
bool isLineBreak(const std::string& text)
{
    return text == "\n" || text == "\r" || text == "\r\n";
}

} // namespace

EditBoxTextField::EditBoxTextField(EditBoxImplLinux* owner, const Rect& frame) : owner_(owner), frame_(frame)
{
    // The platform field's font: the system font, two thirds of the field's height.
    fontSize_ = frame.size.height * 2.0f / 3.0f;
}

EditBoxTextField::~EditBoxTextField()
{
    if (firstResponder_)
    {
        // Gone while edited: leave quietly, the owner is being destroyed.
        firstResponder_ = false;
        if (E2DEAGLView* view = currentView())
            view->removeSubview(this);
        if (gEditing == this)
        {
            gEditing = nullptr;
            setKeyboardOpen(false);
        }
    }
    if (gEditing == this)
        gEditing = nullptr;
    // Only the root node is retained by this field; the other nodes are held through it as
    // children.
    if (display_)
        display_->release();
}

bool EditBoxTextField::init()
{
    display_ = Node::create();
    clip_ = ClippingRectangleNode::create();
    content_ = Node::create();
    textLabel_ = Label::createWithSystemFont("", fontName_, fontSize_);
    markedLabel_ = Label::createWithSystemFont("", fontName_, fontSize_);
    caret_ = LayerColor::createWithColorAndSize(textColor_, kCaretWidth, fontSize_);
    if (!display_ || !clip_ || !content_ || !textLabel_ || !markedLabel_ || !caret_)
    {
        // Nothing has been retained yet, so the pointer is cleared; otherwise the destructor would
        // release a reference this field does not own.
        display_ = nullptr;
        return false;
    }
    display_->retain();
    display_->addChild(clip_);
    clip_->addChild(content_);
    // With the anchor at the left middle, a label's position is its left edge and vertical centre,
    // which lets refreshDisplay set the composition directly after the text.
    textLabel_->setAnchorPoint(Vec2(0, 0.5f));
    markedLabel_->setAnchorPoint(Vec2(0, 0.5f));
    textLabel_->setTextColor(textColor_);
    markedLabel_->setTextColor(placeholderColor_);
    content_->addChild(textLabel_);
    content_->addChild(markedLabel_);
    content_->addChild(caret_);
    refreshDisplay();
    return true;
}

void EditBoxTextField::setDisplaySize(const Size& size)
{
    displaySize_ = size;
    refreshDisplay();
}

void EditBoxTextField::setFrame(const Rect& frame)
{
    if (frame.equals(frame_))
        return;
    frame_ = frame;
    // The input method's candidate window follows the field being edited.
    if (firstResponder_)
    {
        if (E2DEAGLView* view = currentView())
            view->setTextInputRect(frame_);
    }
}

void EditBoxTextField::setText(const std::string& text)
{
    text_ = text;
    refreshDisplay();
}

// Also works before init: the values are stored, and init creates the labels from them.
void EditBoxTextField::setFont(const std::string& fontName, float fontSize)
{
    fontName_ = fontName;
    fontSize_ = fontSize;
    for (Label* label : {textLabel_, markedLabel_})
    {
        if (!label)
            continue;
        label->setSystemFontName(fontName);
        label->setSystemFontSize(fontSize);
    }
    refreshDisplay();
}

void EditBoxTextField::setTextColor(const Color4B& color)
{
    textColor_ = color;
    if (textLabel_)
        textLabel_->setTextColor(color);
    if (caret_)
        caret_->setColor(Color3B(color));
    refreshDisplay();
}

void EditBoxTextField::setPlaceholderColor(const Color4B& color)
{
    placeholderColor_ = color;
    if (markedLabel_)
        markedLabel_->setTextColor(color);
}

void EditBoxTextField::setKeyboardSettings(const KeyboardSettings& settings)
{
    settings_ = settings;
    // The keyboard shown for this field changes with it.
    if (firstResponder_)
        SoftKeyboard::setSettings(settings_);
    // Switching secureTextEntry changes what is drawn for the same text.
    refreshDisplay();
}

void EditBoxTextField::setHidden(bool hidden)
{
    hidden_ = hidden;
    refreshDisplay();
}

// The retain is balanced when the autorelease pool drains. Without it, a callback that removes the
// box could destroy this field while one of its methods is still running.
void EditBoxTextField::keepOwnerAlive()
{
    EditBox* box = owner_->getEditBox();
    box->retain();
    box->autorelease();
}

bool EditBoxTextField::becomeFirstResponder()
{
    if (firstResponder_)
        return true;
    keepOwnerAlive();
    // A field edited before ends here, without closing the keyboard.
    if (!attachWithIME())
        return false;
    // Set only after attaching, which makes the previous field run its own didDetachWithIME and
    // clear gEditing; this field then claims it.
    firstResponder_ = true;
    gEditing = this;
    marked_.clear();
    E2DEAGLView* view = currentView();
    // Read before the keyboard is opened below, so the owner learns whether it was already up.
    const bool keyboardShown = view && view->isKeyboardShown();
    if (view)
    {
        view->addSubview(this);
        view->setTextInputRect(frame_);
    }
    owner_->textFieldShouldBeginEditing(keyboardShown);
    if (!firstResponder_)
        return false; // the delegate ended it at once
    // The settings go first, so the keyboard opens with those of this field.
    SoftKeyboard::setSettings(settings_);
    setKeyboardOpen(true);
    refreshDisplay();
    return true;
}

void EditBoxTextField::resignFirstResponder()
{
    if (!firstResponder_)
        return;
    // Cleared before detaching, because the detach calls didDetachWithIME, which would otherwise
    // end the editing a second time.
    firstResponder_ = false;
    detachWithIME();
    endEditing(true);
}

void EditBoxTextField::didDetachWithIME()
{
    // Another field took the keyboard.
    if (!firstResponder_)
        return;
    firstResponder_ = false;
    endEditing(false);
}

void EditBoxTextField::endEditing(bool closeKeyboard)
{
    keepOwnerAlive();
    marked_.clear();
    // Cleared before the owner is called, so that a value found afterwards can only come from a
    // field that began editing during that call.
    if (gEditing == this)
        gEditing = nullptr;
    if (E2DEAGLView* view = currentView())
        view->removeSubview(this);
    owner_->textFieldShouldEndEditing();
    // A delegate may open the next field from the callback above; the keyboard then stays up for
    // it.
    if (closeKeyboard && !gEditing)
        setKeyboardOpen(false);
    refreshDisplay();
}

void EditBoxTextField::insertText(const char* text, size_t length)
{
    if (!firstResponder_)
        return;
    const std::string typed(text, length);
    std::u16string units;
    // The conversion serves only as a validity check; the units themselves are not used.
    if (!StringUtils::UTF8ToUTF16(typed, units))
    {
        log("EditBoxTextField: insertText: invalid UTF-8 dropped");
        return;
    }
    // Typing drops the composition; the input method commits it as text of its own.
    marked_.clear();
    // Tested before the filter, which would strip the break. Pasted "ab\ncd" is no return and is
    // inserted as "abcd".
    if (isLineBreak(typed))
    {
        keepOwnerAlive();
        owner_->textFieldShouldReturn();
        return;
    }
    const std::string inserted = withoutControlCharacters(typed);
    // The owner gets the current length, the units removed and the units added: typing "é" after
    // "ab" asks with 2, 0 and 1. A refusal still redraws, since the composition was just cleared.
    if (inserted.empty() || !owner_->shouldChangeCharacters(utf16Length(text_), 0, utf16Length(inserted)))
    {
        refreshDisplay();
        return;
    }
    // Text is always added at the end, where the caret stands.
    text_ += inserted;
    refreshDisplay();
    keepOwnerAlive();
    owner_->textChanged();
}

void EditBoxTextField::deleteBackward()
{
    if (!firstResponder_)
        return;
    marked_.clear();
    if (text_.empty())
    {
        refreshDisplay();
        return;
    }
    const size_t start = lastCharacterStart(text_);
    if (!owner_->shouldChangeCharacters(utf16Length(text_), utf16Length(text_.substr(start)), 0))
        return;
    text_.erase(start);
    refreshDisplay();
    keepOwnerAlive();
    owner_->textChanged();
}

void EditBoxTextField::setMarkedText(const char* text, size_t length)
{
    if (!firstResponder_)
        return;
    const std::string composition(text, length);
    std::u16string units;
    if (!StringUtils::UTF8ToUTF16(composition, units))
    {
        log("EditBoxTextField: setMarkedText: invalid UTF-8 dropped");
        return;
    }
    // Each call replaces the whole composition, so an empty one removes it. The owner is not
    // asked, as the committed text stays the same.
    marked_ = withoutControlCharacters(composition);
    refreshDisplay();
}

void EditBoxTextField::refreshDisplay()
{
    if (!display_)
        return;
    display_->setVisible(!hidden_);
    std::string shown = text_;
    if (settings_.secureTextEntry)
    {
        // One dot stands for each character, not each byte; only the drawn string changes, never
        // text_.
        shown.clear();
        const int count = StringUtils::getCharacterCountInUTF8String(text_);
        for (int i = 0; i < count; ++i)
            shown += "\xE2\x97\x8F"; // ●
    }
    textLabel_->setString(shown);
    markedLabel_->setString(marked_);
    const float height = displaySize_.height;
    // Empty text counts as width 0 whatever the label measures, so the caret starts at the left
    // edge.
    const float textWidth = shown.empty() ? 0.0f : textLabel_->getContentSize().width;
    const float markedWidth = marked_.empty() ? 0.0f : markedLabel_->getContentSize().width;
    textLabel_->setPosition(Vec2(0, height / 2));
    markedLabel_->setPosition(Vec2(textWidth, height / 2));
    caret_->setVisible(firstResponder_);
    caret_->setContentSize(Size(kCaretWidth, fontSize_));
    // Centres the caret: a height of 30 and a font size of 20 put its bottom at 5.
    caret_->setPosition(Vec2(textWidth + markedWidth, (height - fontSize_) / 2));
    // Text wider than the field scrolls left, so the caret stays in sight.
    const float available = std::max(0.0f, displaySize_.width - 2 * kInset);
    clip_->setPosition(Vec2(kInset, 0));
    clip_->setClippingRegion(Rect(0, 0, available, height));
    // With 100 available and 119 of text, the caret's 2 make 121, so the content moves left by 21
    // and the caret ends at the clip's right edge. Shorter text gives a positive difference and
    // stays at 0.
    content_->setPosition(Vec2(std::min(0.0f, available - (textWidth + markedWidth + kCaretWidth)), 0));
}

} // namespace e2d::ui
