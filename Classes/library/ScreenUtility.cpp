/*
 * Gathers helpers for screen size, sprite pictures, random points, screenshots and labels. The
 * size functions ask the director on each call, so they follow a changed window size. Sprite and
 * label helpers report a missing asset in the log and by their result where they have one, rather
 * than by throwing. The longest path is shareScreenshot, which saves the picture through
 * saveScreenshot, fills in the message and then shares, at once or from a delayed action.
 */
#include "library/ScreenUtility.h"

#include "app/PlatformBridge.h"
#include "common/CommonDefines.h"
#include "common/label/CTextLabel.h"
#include "common/layer/CCustomLoaders.h"
#include "common/window/PlatformNotice.h"
#include "core/Director.h"
#include "core/FileUtils.h"
#include "core/Log.h"
#include "library/Random.h"
#include "platform/Application.h"
#include "platform/DeviceProfile.h"
#include "renderer/Image.h"
#include "renderer/Texture2D.h"
#include "scene/ActionComposite.h"
#include "scene/ActionInstants.h"
#include "scene/ActionIntervals.h"
#include "scene/RenderTexture.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrameCache.h"
#include "text/FontAtlas.h"
#include "text/Label.h"

#include <algorithm>

namespace {
bool isTablet()
{
    // Without an application object (tools, tests) the device profile says what the device is.
    if (e2d::Application* application = e2d::Application::getInstance())
    {
        const auto platform = static_cast<int>(application->getTargetPlatform());
        return platform == 3 || platform == 5;
    }
    return e2d::deviceProfile().idiom == e2d::DeviceProfile::Idiom::PAD;
}
} // namespace

const char* const kNumberFont = "norascii8x8.fnt";
const char* const kRedNumberFont = "norascii8x8r.fnt";
const char* const kOutlinedNumberFont = "norascii8x8o.fnt";

float getScreenWidth()
{
    return e2d::Director::getInstance()->getWinSize().width;
}

float getScreenHeight()
{
    return e2d::Director::getInstance()->getWinSize().height;
}

float getScreenHalfWidth()
{
    return getScreenWidth() / 2.0f;
}

float getScreenHalfHeight()
{
    return getScreenHeight() / 2.0f;
}

bool isTallScreen()
{
    // A height of exactly 960 does not count as tall, and a tablet is not tall at any height.
    return !isTablet() && getScreenHeight() > 960.0f;
}

void setSpriteFrameWithName(e2d::Sprite* sprite, const std::string& frameName)
{
    if (sprite == nullptr)
    {
        return;
    }
    e2d::SpriteFrame* frame = e2d::SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    // The sprite keeps its present picture when the name is unknown.
    if (frame == nullptr)
    {
        e2d::log("setSpriteFrameWithName: no sprite frame named %s", frameName.c_str());
        return;
    }
    sprite->setSpriteFrame(frame);
}

bool setSpriteImage(e2d::Sprite* sprite, const std::string& name)
{
    if (sprite == nullptr)
    {
        return false;
    }
    // The frame cache comes first, so a cached frame hides an image file of the same name.
    if (e2d::SpriteFrame* frame = e2d::SpriteFrameCache::getInstance()->getSpriteFrameByName(name))
    {
        sprite->setSpriteFrame(frame);
        return true;
    }
    if (!e2d::FileUtils::getInstance()->isFileExist(name))
    {
        e2d::log("setSpriteImage: no frame or image named %s", name.c_str());
        return false;
    }
    sprite->setTextureFromFile(name);
    return true;
}

void fitSpriteToSide(e2d::Sprite* sprite, float side)
{
    if (sprite == nullptr)
    {
        return;
    }
    const e2d::Size& size = sprite->getContentSize();
    const float longest = std::max(size.width, size.height);
    // The longer side is made to fit and the proportions stay: 120 by 60 with side 30 gets scale
    // 0.25 and shows as 30 by 15. An empty sprite gets scale 1 instead of a division by zero.
    sprite->setScale(longest > 0.0f ? side / longest : 1.0f);
}

e2d::Vec2 randomPosition(const e2d::Vec2& centre, float range)
{
    // Two statements, so x is always drawn first.
    const float x = randomRange(centre.x, range);
    // C++ leaves the order of function arguments open, so drawing both inside the constructor call
    // could swap x and y for the same seed.
    const float y = randomRange(centre.y, range);
    return e2d::Vec2(x, y);
}

bool saveScreenshot()
{
    e2d::Director* director = e2d::Director::getInstance();
    e2d::Scene* scene = director->getRunningScene();
    const e2d::Size size = director->getWinSize();
    e2d::RenderTexture* texture =
        e2d::RenderTexture::create(static_cast<int>(size.width), static_cast<int>(size.height));
    if (scene == nullptr || texture == nullptr)
    {
        e2d::log("saveScreenshot: %s", scene == nullptr ? "no running scene" : "no render texture");
        return false;
    }
    texture->setPosition(e2d::Vec2(size.width / 2.0f, size.height / 2.0f));
    // The scene is drawn a second time, into the texture; only what is visited between begin and
    // end lands there.
    texture->begin();
    scene->visitDefault();
    texture->end();
    return texture->saveToFile("screenshot.jpg", e2d::Image::Format::JPG, true);
}

void shareScreenshot(e2d::Node* runner, const std::string& message, const std::string& foodName,
                     std::function<void()> done)
{
    e2d::FileUtils* files = e2d::FileUtils::getInstance();
    const std::string path = files->getWritablePath() + "screenshot.jpg";
    // The share step judges success by whether the file exists, so an old picture left here would
    // be sent if the new one failed.
    if (files->isFileExist(path) && !files->removeFile(path))
    {
        e2d::log("shareScreenshot: the old screenshot could not be removed");
    }
    if (!saveScreenshot())
    {
        e2d::log("shareScreenshot: the screenshot could not be saved; sharing the text only");
    }
    std::string text = message;
    const std::string mark = "<foodname>";
    for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + foodName.size()))
    {
        text.replace(at, mark.size(), foodName);
    }
    // The lambda owns its copies of path and text, because it may run after this function has
    // returned.
    auto share = [path, text, done = std::move(done)] {
        // The file is looked for when the share runs, not when it was requested; an empty path
        // stands for no picture.
        const bool saved = e2d::FileUtils::getInstance()->isFileExist(path);
        showPlatformNotice(shareNotice(shareToTwitter(text, saved ? path : std::string())));
        if (done)
        {
            done();
        }
    };
    // Without a node to carry the delay, the share and the done callback run before this function
    // returns.
    if (runner == nullptr)
    {
        share();
        return;
    }
    runner->runAction(e2d::Sequence::createWithTwoActions(e2d::DelayTime::create(0.1f), e2d::CallFunc::create(share)));
}

e2d::Label* createTTFLabel(const std::string& text, unsigned fontSize)
{
    CTextLabel* label = CTextLabel::create();
    if (label == nullptr)
    {
        return nullptr;
    }
    // The font is set before the text, and a font that fails to load gives the caller null rather
    // than a label that cannot draw.
    if (!label->setTTFConfig(e2d::TTFConfig(kBodyFontFile, static_cast<int>(fontSize))))
    {
        e2d::log("ScreenUtility: createTTFLabel: font %s at %u cannot be loaded", kBodyFontFile, fontSize);
        return nullptr;
    }
    label->setString(text);
    // Rows of a text with several lines are spaced by the font size itself, whatever height the
    // font file suggests.
    label->setLineHeight(static_cast<float>(fontSize));
    return label;
}

e2d::Label* createBitmapFontLabel(const std::string& text, const char* fontFile)
{
    e2d::Label* label =
        e2d::Label::createWithBMFont(fontFile, text, e2d::TextHAlignment::CENTER, 0, e2d::Vec2::ZERO);
    if (label == nullptr)
    {
        return nullptr;
    }
    // The digits are pixel art: every page is sampled nearest-neighbour, however it was loaded.
    if (e2d::FontAtlas* atlas = label->getFontAtlas())
    {
        for (int page = 0; page < atlas->getPageCount(); ++page)
        {
            if (e2d::Texture2D* texture = atlas->getTexture(page))
            {
                texture->setAliasedFiltering();
            }
        }
    }
    return label;
}
