/*
 * Pops up a short message over a character, keeps its panel inside the screen and takes it away by
 * itself. Add the node to its scene and call setMessage() before show(), which places the panel,
 * opens the balloon and schedules hide(). When the closing animation ends, balloon_ becomes null
 * and the balloon is removed; setMessage(), show() and hide() then do nothing, so one object
 * serves for one message.
 */
#include "scenes/home/CCharacterMessagePop.h"

#include "common/CBaseScene.h"
#include "core/Director.h"
#include "scene/ActionComposite.h"
#include "scene/ActionEase.h"
#include "scene/ActionInstants.h"
#include "scene/ActionIntervals.h"
#include "text/Label.h"
#include "ui/Scale9Sprite.h"

#include <new>

namespace {
constexpr float kPopPopSeconds = 0.2f;
constexpr float kPopStaySeconds = 1.5f;
constexpr float kPopHideSeconds = 0.1f;
} // namespace

const CLytBindings<CCharacterMessageNode>& CCharacterMessageNode::lytBindings()
{
    static const CLytBindings<CCharacterMessageNode> bindings{
        "Classes/scenes/home/CCharacterMessagePop",
        {LYT_MEMBER(CCharacterMessageNode, mpLayer), LYT_MEMBER(CCharacterMessageNode, mpMessageLabel)},
        {},
        {}};
    return bindings;
}

void CCharacterMessageNode::onNodeLoaded(e2d::Node*, layoutreader::NodeLoader*)
{
    if (mpLayer == nullptr)
    {
        lytdetail::memberClassMismatch(lytBindings().sourceFile, __LINE__, "mpLayer");
    }
    if (mpMessageLabel == nullptr)
    {
        lytdetail::memberClassMismatch(lytBindings().sourceFile, __LINE__, "mpMessageLabel");
    }
    e2d::Label* label = mpMessageLabel;
    // Replaces the loader's re-font: the balloon speaks in the dot font.
    label->setOnEnterCallback([label] {
        // Starts from the label's current settings, so just the font file and the size change. It
        // runs when the label enters the scene, and the line height follows the same size.
        e2d::TTFConfig config = label->getTTFConfig();
        config.fontFilePath = kFontFile;
        config.fontSize = static_cast<int>(label->getSystemFontSize());
        label->setTTFConfig(config);
        label->setLineHeight(label->getSystemFontSize());
    });
}

CCharacterMessagePop* CCharacterMessagePop::create()
{
    auto* made = new (std::nothrow) CCharacterMessagePop();
    if (made != nullptr && made->init())
    {
        made->autorelease();
        return made;
    }
    delete made;
    return nullptr;
}

bool CCharacterMessagePop::init()
{
    if (!e2d::Node::init())
    {
        return false;
    }
    balloon_ = CCharacterMessageNode::createFromLyt("CCharacterMessagePop");
    if (balloon_ == nullptr)
    {
        return false;
    }
    balloon_->setOwner(this);
    // Hidden until show(), which first has to place the panel.
    balloon_->setVisible(false);
    addChild(balloon_);
    return true;
}

void CCharacterMessagePop::setMessage(const std::string& message)
{
    if (balloon_ != nullptr && balloon_->getMessageLabel() != nullptr)
    {
        balloon_->getMessageLabel()->setString(message);
    }
}

void CCharacterMessagePop::keepPanelOnScreen()
{
    if (balloon_ == nullptr)
    {
        return;
    }
    e2d::ui::Scale9Sprite* panel = nullptr;
    for (e2d::Node* child : balloon_->getLayer()->getChildren())
    {
        if (auto* found = dynamic_cast<e2d::ui::Scale9Sprite*>(child))
        {
            // The loop goes on after a match, so with several such sprites the last one is used.
            panel = found;
        }
    }
    if (panel == nullptr)
    {
        return;
    }
    // Measured from where the layout puts the panel (over the tail), as the character walks. The
    // scene's frame, when it has one, covers the screen's edge: the panel stays inside it.
    const e2d::Director* director = e2d::Director::getInstance();
    // Outside a CBaseScene, or before the node is in a scene, the cast gives null and the full
    // visible width is used.
    const auto* scene = dynamic_cast<const CBaseScene*>(getScene());
    const float inset = scene != nullptr && scene->getFrame() != nullptr ? CBaseScene::kFrameBorder : 0.0f;
    const float left = director->getVisibleOrigin().x + inset;
    const float right = director->getVisibleOrigin().x + director->getVisibleSize().width - inset;
    const float half = panel->getContentSize().width * 0.5f;
    const e2d::Vec2 at = convertToWorldSpace(e2d::Vec2::ZERO);
    float shift = 0.0f;
    // The node's world x is taken as the panel's centre. With edges 0 and 640 and a half width of
    // 100, a character at 60 gives a shift of 40 and a centre at 100; one at 600 gives -60 and a
    // centre at 540. If both sides overrun, the left edge is the one kept in view.
    if (at.x - half < left)
    {
        shift = left - (at.x - half);
    }
    else if (at.x + half > right)
    {
        shift = right - (at.x + half);
    }
    // The panel and its text move; the tail stays over the character.
    const float local = convertToNodeSpace(e2d::Vec2(at.x + shift, at.y)).x;
    // An absolute position in node space, not a step added to the old one, so repeated calls do
    // not build up. Without a shift it is 0.
    panel->setPositionX(local);
    balloon_->getMessageLabel()->setPositionX(local);
}

void CCharacterMessagePop::show()
{
    if (balloon_ == nullptr)
    {
        return;
    }
    keepPanelOnScreen();
    balloon_->setVisible(true);
    // Grows from nothing; the back-out easing goes a little past full size before settling.
    balloon_->setScale(0.0f);
    balloon_->runAction(e2d::EaseBackOut::create(e2d::ScaleTo::create(kPopPopSeconds, 1.0f)));
    // Counted from the start of the pop, so the 1.5 seconds include the 0.2 of opening. The
    // balloon is gone after about 1.6 seconds.
    scheduleCallbackOnce([this](float) { hide(); }, kPopStaySeconds, "hide");
}

void CCharacterMessagePop::hide()
{
    if (balloon_ == nullptr)
    {
        return;
    }
    CCharacterMessageNode* balloon = balloon_;
    balloon->runAction(e2d::Sequence::createWithTwoActions(e2d::ScaleTo::create(kPopHideSeconds, 0.0f),
                                                           e2d::CallFunc::create([this, balloon] {
                                                               // Cleared before the removal, which may destroy the
                                                               // balloon; the local copy still reaches it for that
                                                               // last call.
                                                               balloon_ = nullptr;
                                                               balloon->removeFromParent();
                                                           })));
}
