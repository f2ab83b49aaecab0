/*
 * Joins a widget to a platform text field, keeping the two in step. Setters record a value on the
 * box where it has a field for it, then forward it to the implementation; geometry and visibility
 * go through Widget first. Every forward is guarded, so a box without an implementation still
 * works as a plain widget with a background. A finished touch opens the keyboard, and leaving the
 * scene closes it. Keyboard notifications measure the overlap with the box in world space and have
 * the implementation slide the view.
 */
#include "ui/EditBox.h"

#include "core/Log.h"
#include "math/AffineTransform.h"
#include "ui/EditBoxImpl.h"
#include "ui/Scale9Sprite.h"

#include <new>

namespace e2d::ui {
namespace {

const char* const kPositionRefreshKey = "EditBox.updatePosition";

} // namespace

EditBox* EditBox::create(const Size& size, Scale9Sprite* background)
{
    EditBox* box = new (std::nothrow) EditBox();
    if (!box)
        return nullptr;
    // Fails only when Widget::init() fails; a missing implementation still yields a box.
    if (!box->initWithSizeAndBackgroundSprite(size, background))
    {
        // The box is reference counted, so dropping the creation reference destroys it.
        box->release();
        return nullptr;
    }
    box->autorelease();
    return box;
}

EditBox::~EditBox()
{
    // Only the implementation is deleted here; the background was added as a protected child and
    // the delegate is not owned.
    delete impl_;
    impl_ = nullptr;
}

bool EditBox::initWithSizeAndBackgroundSprite(const Size& size, Scale9Sprite* background)
{
    if (!Widget::init())
        return false;

    // Created before the size and position are set below, because those overrides forward to it.
    impl_ = createEditBoxImpl(this);
    if (impl_)
    {
        // NOTE: the implementation gets ANY while the box's own mode stays SINGLE_LINE.
        (void)impl_->initWithSize(size);
        impl_->setInputMode(InputMode::ANY);
    }

    background_ = background;
    setContentSize(size);
    setPosition(Vec2(0, 0));

    if (background_)
    {
        // Centres the background: a 200 x 40 box puts it at (100, 20).
        background_->setPosition(Vec2(size.width / 2, size.height / 2));
        background_->setContentSize(size);
        addProtectedChild(background_);
    }
    // Records the fitted size so that adaptRenderers() does nothing until the content size
    // changes.
    backgroundSize_ = size;

    setTouchEnabled(true);
    addTouchEventListener([this](Ref* sender, TouchEventType type) { touchDownAction(sender, type); });
    return true;
}

void EditBox::touchDownAction(Ref* /*sender*/, TouchEventType type)
{
    // Reacts to the end of a touch only, so a press that is cancelled opens nothing.
    if (type == TouchEventType::ENDED && impl_)
        impl_->openKeyboard();
}

void EditBox::setDelegate(EditBoxDelegate* delegate)
{
    delegate_ = delegate;
    if (impl_)
        impl_->setDelegate(delegate);
}

void EditBox::setText(const char* text)
{
    // Assigning a null pointer to a std::string is undefined, so it is stopped here. An empty
    // string passes and clears the text.
    if (!text)
    {
        log("EditBox: setText: null text ignored");
        return;
    }
    text_ = text;
    if (impl_)
        impl_->setText(text);
}

const char* EditBox::getText() const
{
    // Asks the implementation, not text_, since text_ holds only what setText() last received and
    // misses typed changes.
    if (impl_)
    {
        if (const char* text = impl_->getText())
            return text;
    }
    return "";
}

void EditBox::setPlaceHolder(const char* text)
{
    if (!text)
    {
        log("EditBox: setPlaceHolder: null text ignored");
        return;
    }
    placeHolder_ = text;
    if (impl_)
        impl_->setPlaceHolder(text);
}

void EditBox::setFont(const char* fontName, int fontSize)
{
    if (!fontName)
    {
        log("EditBox: setFont: null font name ignored");
        return;
    }
    fontName_ = fontName;
    fontSize_ = fontSize;
    if (impl_)
        impl_->setFont(fontName, fontSize);
}

void EditBox::setPlaceholderFont(const char* fontName, int fontSize)
{
    if (!fontName)
    {
        log("EditBox: setPlaceholderFont: null font name ignored");
        return;
    }
    placeholderFontName_ = fontName;
    placeholderFontSize_ = fontSize;
    if (impl_)
        impl_->setPlaceholderFont(fontName, fontSize);
}

void EditBox::setFontColor(const Color3B& color)
{
    // Color3B carries no alpha, so the text is made fully opaque.
    colText_ = Color4B(color.r, color.g, color.b, 255);
    if (impl_)
        impl_->setFontColor(colText_);
}

void EditBox::setPlaceholderFontColor(const Color3B& color)
{
    colPlaceHolder_ = Color4B(color.r, color.g, color.b, 255);
    if (impl_)
        impl_->setPlaceholderFontColor(colPlaceHolder_);
}

void EditBox::setInputMode(InputMode mode)
{
    inputMode_ = mode;
    if (impl_)
        impl_->setInputMode(mode);
}

void EditBox::setInputFlag(InputFlag flag)
{
    inputFlag_ = flag;
    if (impl_)
        impl_->setInputFlag(flag);
}

void EditBox::setReturnType(KeyboardReturnType type)
{
    if (impl_)
        impl_->setReturnType(type);
}

void EditBox::setMaxLength(int length)
{
    maxLength_ = length;
    if (impl_)
        impl_->setMaxLength(length);
}

std::string EditBox::getDescription() const
{
    return "EditBox";
}

void EditBox::setPosition(const Vec2& position)
{
    Widget::setPosition(position);
    if (impl_)
        impl_->setPosition(position);
}

void EditBox::setAnchorPoint(const Vec2& anchorPoint)
{
    Widget::setAnchorPoint(anchorPoint);
    if (impl_)
        impl_->setAnchorPoint(anchorPoint);
}

void EditBox::setContentSize(const Size& contentSize)
{
    Widget::setContentSize(contentSize);
    if (impl_)
        impl_->setContentSize(contentSize);
}

void EditBox::setVisible(bool visible)
{
    Widget::setVisible(visible);
    // Forwards the state Widget reports after the change, not the raw argument.
    if (impl_)
        impl_->setVisible(isVisible());
}

void EditBox::adaptRenderers()
{
    const Size& size = getContentSize();
    // Skips the refit while the size is unchanged.
    if (size.equals(backgroundSize_))
        return;
    backgroundSize_ = size;
    if (background_)
    {
        background_->setContentSize(size);
        background_->setPosition(Vec2(size.width / 2, size.height / 2));
    }
}

void EditBox::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags)
{
    Widget::visit(renderer, parentTransform, parentFlags);
    if (impl_)
        impl_->draw();
}

void EditBox::onEnter()
{
    Widget::onEnter();
    if (impl_)
        impl_->onEnter();
    // The platform field does not follow the node by itself, so its place is refreshed every 0.1
    // seconds.
    scheduleCallback(
        [this](float dt) {
            if (impl_)
                impl_->updatePosition(dt);
        },
        kPositionRefreshInterval, kPositionRefreshKey);
}

void EditBox::onExit()
{
    Widget::onExit();
    if (impl_)
        impl_->closeKeyboard();
}

void EditBox::keyboardWillShow(IMEKeyboardNotificationInfo& info)
{
    const Size& size = getContentSize();
    Rect rect = RectApplyAffineTransform(Rect(0, 0, size.width, size.height), getNodeToWorldAffineTransform());
    // Lowering the bottom edge leaves a gap above the keyboard. A box with its bottom at 100 is
    // measured from 96; with the keyboard's top at 200, the slide is 200 - 96 = 104.
    rect.origin.y -= kKeyboardMargin;
    if (!rect.intersectsRect(info.end))
        return;
    adjustHeight_ = info.end.getMaxY() - rect.getMinY();
    if (impl_)
        impl_->doAnimationWhenKeyboardMove(info.duration, adjustHeight_);
}

void EditBox::keyboardDidShow(IMEKeyboardNotificationInfo& /*info*/) {}

void EditBox::keyboardWillHide(IMEKeyboardNotificationInfo& info)
{
    // The negative sign asks for the way back: after a slide of 104 this passes -104.
    if (impl_)
        impl_->doAnimationWhenKeyboardMove(info.duration, -adjustHeight_);
}

void EditBox::keyboardDidHide(IMEKeyboardNotificationInfo& /*info*/) {}

} // namespace e2d::ui
