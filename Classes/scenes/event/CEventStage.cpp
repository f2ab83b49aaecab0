/*
 * Shows an event's background image and fades a coloured overlay above it. Both nodes are made in
 * init, and the other methods use them without testing for null, so a stage must come from create.
 * Change swaps the image at once and reports whether it loaded, while the two fades run over time
 * and report their end through a callback.
 */
#include "scenes/event/CEventStage.h"

#include "common/CommonDefines.h"
#include "core/Director.h"
#include "library/ScreenUtility.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"
#include "scene/ActionComposite.h"
#include "scene/ActionInstants.h"
#include "scene/ActionIntervals.h"
#include "scene/LayerColor.h"
#include "scene/Sprite.h"

#include <new>
#include <utility>

namespace {
e2d::FiniteTimeAction* stageCallback(std::function<void()> callback)
{
    // Calling an empty std::function would throw, so the test lets a fade be started without a
    // callback.
    return e2d::CallFunc::create([callback = std::move(callback)] {
        if (callback)
        {
            callback();
        }
    });
}
} // namespace

CEventStage* CEventStage::create()
{
    auto* stage = new (std::nothrow) CEventStage();
    if (stage != nullptr && stage->init())
    {
        stage->autorelease();
        return stage;
    }
    delete stage;
    return nullptr;
}

bool CEventStage::init()
{
    if (!e2d::Node::init())
    {
        return false;
    }
    background_ = e2d::Sprite::createWithSpriteFrameName("fade_chip.png");
    if (background_ == nullptr)
    {
        // An empty sprite takes the place of a frame that is not found, since the node is only a
        // holder until change gives it a texture.
        background_ = e2d::Sprite::createEmpty();
    }
    overlay_ = e2d::LayerColor::createWithColorAndSize(e2d::Color4B(0, 0, 0, 255), getScreenWidth(), kOverlayHeight);
    if (background_ == nullptr || overlay_ == nullptr)
    {
        return false;
    }
    background_->setAnchorPoint(e2d::Vec2(0.0f, 0.0f));
    background_->setVisible(false);
    addChildAtZOrder(background_, 0);
    // The overlay is created opaque, so it is made transparent here to keep a new stage from
    // starting out black.
    overlay_->setOpacity(0);
    addChildAtZOrder(overlay_, kOverlayZOrder);
    return true;
}

void CEventStage::fadeOut(const e2d::Color3B& colour, unsigned char opacity, float seconds,
                          std::function<void()> callback)
{
    // The colour changes at once, but the opacity fades from whatever value the last fade left.
    overlay_->setColor(colour);
    overlay_->runAction(
        e2d::Sequence::createWithTwoActions(e2d::FadeTo::create(seconds, opacity), stageCallback(std::move(callback))));
}

void CEventStage::fadeIn(float seconds, std::function<void()> callback)
{
    overlay_->runAction(
        e2d::Sequence::createWithTwoActions(e2d::FadeTo::create(seconds, 0), stageCallback(std::move(callback))));
}

bool CEventStage::change(const std::string& fileName)
{
    if (fileName.empty())
    {
        background_->setVisible(false);
        return true;
    }
    // The tiles of the last image are children of the background and would otherwise stay above
    // the new one.
    background_->removeAllChildren();
    e2d::Texture2D* texture = e2d::Director::getInstance()->getTextureCache()->addImage(fileName);
    if (texture == nullptr)
    {
        background_->setVisible(false);
        return false;
    }
    background_->setTexture(texture);
    const e2d::Size size = texture->getContentSize();
    // The rect covers the whole new image, so the height read below for tiling is that of this
    // image.
    background_->setTextureRect(e2d::Rect(0.0f, 0.0f, size.width, size.height));
    background_->setVisible(true);
    // A height of 0 would never reach the top of the screen.
    const float height = background_->getContentSize().height;
    if (height <= 0.0f)
    {
        return true;
    }
    const float screenHeight = getScreenHeight();
    // The background itself fills the first height. An image 500 high on a screen of 1200 gets
    // tiles at 500 and 1000, the last one reaching past the top.
    for (float y = height; y < screenHeight; y += height)
    {
        e2d::Sprite* tile = e2d::Sprite::createWithTexture(texture);
        if (tile == nullptr)
        {
            break;
        }
        tile->setAnchorPoint(e2d::Vec2(0.0f, 0.0f));
        tile->setPosition(e2d::Vec2(0.0f, y));
        background_->addChild(tile);
    }
    return true;
}
