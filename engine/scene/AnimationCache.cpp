/*
 * Keeps animations by name and fills itself from property lists in two formats. Loading a list
 * resolves its path, reads it into a dictionary, loads the sprite sheets it names and then hands
 * the animations to the parser for its format. The parsers look up sprite frames by name in the
 * shared sprite frame cache, build an animation from those found and store it under its name.
 * Problems in a list are logged, and parsing goes on with the next usable entry.
 */
#include "scene/AnimationCache.h"

#include "core/FileUtils.h"
#include "core/Log.h"
#include "scene/Animation.h"
#include "scene/AnimationFrame.h"
#include "scene/SpriteFrame.h"
#include "scene/SpriteFrameCache.h"

#include <new>

// Animation lists come from files and are outside input: containers are type-checked before
// use and a malformed entry is logged and skipped.

namespace e2d {

namespace {

// Holds the creation reference of the single instance, which destroyInstance gives up.
AnimationCache* gAnimationCache = nullptr;

// The entry's frame list, or null (logged) when it is missing, not an array or empty.
const ValueVector* framesOf(const ValueMap& animation, const std::string& name, const std::string& plist)
{
    const Value& frames = valueAt(animation, "frames");
    if (frames.getType() != Value::Type::VECTOR || frames.asValueVector().empty())
    {
        log("AnimationCache: [%s] animation \"%s\" has no frames; skipped", plist.c_str(), name.c_str());
        return nullptr;
    }
    // Points into the caller's dictionary, so it may be used only while that dictionary lives.
    return &frames.asValueVector();
}

} // namespace

AnimationCache* AnimationCache::getInstance()
{
    // Created on first use, and again on the next call after destroyInstance.
    if (!gAnimationCache)
        gAnimationCache = new (std::nothrow) AnimationCache();
    return gAnimationCache;
}

void AnimationCache::destroyInstance()
{
    // The global is cleared before the release, so code running during destruction cannot get the
    // dying instance from getInstance.
    AnimationCache* instance = gAnimationCache;
    gAnimationCache = nullptr;
    safeRelease(instance);
}

AnimationCache::~AnimationCache() = default;

void AnimationCache::addAnimation(Animation* animation, const std::string& name)
{
    // The map's own reference keeps the animation alive; those built by the parsers are
    // autoreleased and would otherwise go away with the pool.
    animations_.insert(name, animation);
}

Animation* AnimationCache::getAnimation(const std::string& name) const
{
    return animations_.at(name);
}

void AnimationCache::addAnimationsWithFile(const std::string& plist)
{
    FileUtils* files = FileUtils::getInstance();
    const std::string fullPath = files->fullPathForFilename(plist);
    if (fullPath.empty())
    {
        log("AnimationCache: no animation list \"%s\"", plist.c_str());
        return;
    }
    // The name as given is passed on, not the resolved path; it serves both as the label in log
    // lines and as the base for the sprite sheets' relative paths.
    addAnimationsWithDictionary(files->getValueMapFromFile(fullPath), plist);
}

void AnimationCache::addAnimationsWithDictionary(const ValueMap& dictionary, const std::string& plist)
{
    const Value& animations = valueAt(dictionary, "animations");
    if (animations.getType() != Value::Type::MAP)
    {
        log("AnimationCache: [%s] no \"animations\" dictionary", plist.c_str());
        return;
    }
    // Format 1 is assumed only when "properties" is absent or not a dictionary; otherwise the
    // value read from that dictionary replaces it.
    int format = 1;
    const Value& properties = valueAt(dictionary, "properties");
    if (properties.getType() == Value::Type::MAP)
    {
        const ValueMap& props = properties.asValueMap();
        format = valueAt(props, "format").asInt();
        const Value& sheets = valueAt(props, "spritesheets");
        if (sheets.getType() == Value::Type::VECTOR)
        {
            // The sheets must be loaded before the switch below, because the parsers find sprite
            // frames by name in this cache and drop those it does not have. Sheets are loaded even
            // if the format then proves unsupported.
            for (const Value& sheet : sheets.asValueVector())
            {
                const std::string name = sheet.asString();
                if (name.empty())
                    continue;
                // The sheet's name is taken relative to the list, so a list and its sheets can be
                // moved together.
                SpriteFrameCache::getInstance()->addSpriteFramesWithFile(
                    FileUtils::getInstance()->fullPathFromRelativeFile(name, plist));
            }
        }
        else
        {
            log("AnimationCache: [%s] \"properties\" has no \"spritesheets\" array", plist.c_str());
        }
    }
    else if (!properties.isNull())
    {
        log("AnimationCache: [%s] \"properties\" is not a dictionary; read as format 1", plist.c_str());
    }

    switch (format)
    {
    case 1:
        parseVersion1(animations.asValueMap(), plist);
        break;
    case 2:
        parseVersion2(animations.asValueMap(), plist);
        break;
    default:
        log("AnimationCache: [%s] unsupported format %d", plist.c_str(), format);
        break;
    }
}

void AnimationCache::parseVersion1(const ValueMap& animations, const std::string& plist)
{
    SpriteFrameCache* frameCache = SpriteFrameCache::getInstance();
    for (const auto& [name, entry] : animations)
    {
        if (entry.getType() != Value::Type::MAP)
        {
            log("AnimationCache: [%s] animation \"%s\" is not a dictionary; skipped", plist.c_str(), name.c_str());
            continue;
        }
        const ValueMap& animation = entry.asValueMap();
        const ValueVector* frameNames = framesOf(animation, name, plist);
        if (!frameNames)
            continue;
        // The size only reserves room; the vector starts empty, which the check after the loop
        // relies on.
        Vector<AnimationFrame*> frames(static_cast<ptrdiff_t>(frameNames->size()));
        for (const Value& frameName : *frameNames)
        {
            SpriteFrame* spriteFrame = frameCache->getSpriteFrameByName(frameName.asString());
            if (!spriteFrame)
            {
                log("AnimationCache: [%s] animation \"%s\": no sprite frame \"%s\"", plist.c_str(), name.c_str(),
                    frameName.asString().c_str());
                // Only this frame is dropped and the rest close up, so the animation becomes
                // shorter. Three names at a delay of 0.2 s with one unknown give two frames and
                // 0.4 s.
                continue;
            }
            // This format has no timing per frame: each one lasts a single unit, so the list's
            // "delay" is the time of one frame in seconds.
            if (AnimationFrame* frame = AnimationFrame::create(spriteFrame, 1.0f, ValueMap()))
                frames.pushBack(frame);
        }
        if (frames.empty())
        {
            log("AnimationCache: [%s] animation \"%s\": none of its frames exists; not added", plist.c_str(),
                name.c_str());
            continue;
        }
        // The format carries no loop count or restore flag, so the animation plays once and leaves
        // its last frame showing.
        if (Animation* result = Animation::createWithAnimationFrames(frames, valueAt(animation, "delay").asFloat(), 1))
            addAnimation(result, name);
    }
}

void AnimationCache::parseVersion2(const ValueMap& animations, const std::string& plist)
{
    SpriteFrameCache* frameCache = SpriteFrameCache::getInstance();
    for (const auto& [name, entry] : animations)
    {
        if (entry.getType() != Value::Type::MAP)
        {
            log("AnimationCache: [%s] animation \"%s\" is not a dictionary; skipped", plist.c_str(), name.c_str());
            continue;
        }
        const ValueMap& animation = entry.asValueMap();
        const ValueVector* frameEntries = framesOf(animation, name, plist);
        if (!frameEntries)
            continue;
        const Value& loopsValue = valueAt(animation, "loops");
        // A missing loop count means one pass; a present one is read as given.
        const int loops = loopsValue.isNull() ? 1 : loopsValue.asInt();
        const bool restore = valueAt(animation, "restoreOriginalFrame").asBool();

        Vector<AnimationFrame*> frames(static_cast<ptrdiff_t>(frameEntries->size()));
        for (const Value& frameEntry : *frameEntries)
        {
            if (frameEntry.getType() != Value::Type::MAP)
            {
                log("AnimationCache: [%s] animation \"%s\": a frame is not a dictionary; skipped", plist.c_str(),
                    name.c_str());
                continue;
            }
            const ValueMap& frameMap = frameEntry.asValueMap();
            const std::string spriteFrameName = valueAt(frameMap, "spriteframe").asString();
            SpriteFrame* spriteFrame = frameCache->getSpriteFrameByName(spriteFrameName);
            if (!spriteFrame)
            {
                log("AnimationCache: [%s] animation \"%s\": no sprite frame \"%s\"", plist.c_str(), name.c_str(),
                    spriteFrameName.c_str());
                continue;
            }
            const Value& notification = valueAt(frameMap, "notification");
            // Becomes the frame's user info, and Animate dispatches its event only when that is
            // not empty. A frame without a "notification" dictionary is therefore shown silently.
            const ValueMap userInfo =
                notification.getType() == Value::Type::MAP ? notification.asValueMap() : ValueMap();
            // Frames have their own lengths here. Delay units 1 and 3 with a "delayPerUnit" of 0.1
            // show the frames for 0.1 s and 0.3 s, so one loop takes 0.4 s.
            if (AnimationFrame* frame =
                    AnimationFrame::create(spriteFrame, valueAt(frameMap, "delayUnits").asFloat(), userInfo))
                frames.pushBack(frame);
        }
        // NOTE: unlike the first format, an animation none of whose frames exists is still added.
        Animation* result = Animation::createWithAnimationFrames(frames, valueAt(animation, "delayPerUnit").asFloat(),
                                                                 static_cast<uint32_t>(loops));
        if (!result)
            continue;
        // Set separately because the factory does not take the flag. Animate reads it from the
        // animation when it starts, to keep the sprite's picture, and again when it stops.
        result->setRestoreOriginalFrame(restore);
        addAnimation(result, name);
    }
}

} // namespace e2d
