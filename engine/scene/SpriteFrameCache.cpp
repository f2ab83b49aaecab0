/*
 * Fills a table of named sprite frames from atlas property lists and looks frames up by name or
 * alias. Loading a file resolves its path, reads the list, works out which texture belongs to it
 * and passes both to addFramesFromDictionary. That parser reduces four list formats to the same
 * pixel geometry, creates the frames and registers nine-patch insets with the texture. A
 * dictionary supplied by the caller enters at the parser directly, so it leaves no mark among the
 * loaded file names.
 */
#include "scene/SpriteFrameCache.h"

#include "core/Director.h"
#include "core/FileUtils.h"
#include "core/GeometryText.h"
#include "core/Log.h"
#include "renderer/Image.h"
#include "renderer/NinePatchImageParser.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"
#include "scene/SpriteFrame.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>

// Atlas lists come from files and are outside input: every key is read with a missing or
// mistyped value counting as empty, containers are type-checked before use, and a malformed
// entry is logged and skipped instead of stopping the whole list.

namespace e2d {

namespace {

SpriteFrameCache* gSpriteFrameCache = nullptr;

// The result points into the given map, so it is valid only while that map lives and stays
// unchanged. A missing key and a value of another type both give null.
const ValueMap* mapAt(const ValueMap& map, const char* key)
{
    const Value& value = valueAt(map, key);
    return value.getType() == Value::Type::MAP ? &value.asValueMap() : nullptr;
}

float absInt(const Value& value)
{
    // Widening before taking the absolute value matters: the most negative int has no positive
    // counterpart in int. A stored -64 gives 64.
    return static_cast<float>(std::llabs(static_cast<long long>(value.asInt())));
}

// The atlas image, decoded only when a nine-patch frame asks for its border.
class LazyAtlasImage
{
public:
    LazyAtlasImage(Texture2D* texture, const std::string& source) : texture_(texture), source_(source) {}
    ~LazyAtlasImage() { safeRelease(image_); }

    Image* get()
    {
        if (tried_)
            return image_;
        // Set before the attempt, so a failure is remembered too: later nine-patch frames of the
        // list get null at once, without another decode or log line.
        tried_ = true;
        TextureCache* cache = Director::getInstance()->getTextureCache();
        // The texture itself is not asked for pixels; the cache tells which file it came from, and
        // that file is decoded again.
        const std::string path = cache ? cache->getTextureFilePath(texture_) : std::string();
        if (path.empty())
        {
            log("SpriteFrameCache: [%s] the texture is not cached under a file; nine-patch insets skipped",
                source_.c_str());
            return nullptr;
        }
        image_ = new (std::nothrow) Image();
        if (image_ && !image_->initWithImageFileAsGiven(path))
        {
            log("SpriteFrameCache: [%s] cannot decode \"%s\" for nine-patch insets", source_.c_str(), path.c_str());
            safeRelease(image_);
            // Cleared so that later calls return null and the destructor does not release the
            // image a second time.
            image_ = nullptr;
        }
        return image_;
    }

    LazyAtlasImage(const LazyAtlasImage&) = delete;
    LazyAtlasImage& operator=(const LazyAtlasImage&) = delete;

private:
    Texture2D* texture_; // not retained
    std::string source_;
    Image* image_ = nullptr; // owned
    bool tried_ = false;
};

} // namespace

SpriteFrameCache* SpriteFrameCache::getInstance()
{
    if (!gSpriteFrameCache)
        gSpriteFrameCache = new (std::nothrow) SpriteFrameCache();
    return gSpriteFrameCache;
}

void SpriteFrameCache::destroyInstance()
{
    // The global is cleared before the release, so code running during destruction cannot obtain
    // the dying instance through getInstance.
    SpriteFrameCache* instance = gSpriteFrameCache;
    gSpriteFrameCache = nullptr;
    safeRelease(instance);
}

SpriteFrameCache::SpriteFrameCache() : spriteFrames_(20)
{
    aliases_.reserve(20);
}

SpriteFrameCache::~SpriteFrameCache() = default;

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name)
{
    spriteFrames_.insert(name, frame);
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const
{
    // A real frame name wins over an alias with the same spelling.
    if (SpriteFrame* frame = spriteFrames_.at(name))
        return frame;
    const auto alias = aliases_.find(name);
    if (alias == aliases_.end())
        return nullptr;
    const std::string target = alias->second.asString();
    // Aliases are followed for one step only: if "a" names "b" and "b" is itself just an alias,
    // the lookup of "a" gives null.
    return target.empty() ? nullptr : spriteFrames_.at(target);
}

void SpriteFrameCache::addSpriteFramesWithDictionary(const ValueMap& dictionary, Texture2D* texture)
{
    addFramesFromDictionary(dictionary, texture, "dictionary");
}

void SpriteFrameCache::addFramesFromDictionary(const ValueMap& dictionary, Texture2D* texture,
                                               const std::string& source)
{
    const ValueMap* frames = mapAt(dictionary, "frames");
    if (!frames)
    {
        log("SpriteFrameCache: [%s] no \"frames\" dictionary", source.c_str());
        return;
    }
    // A list without metadata or without a format entry is read as format 0.
    int format = 0;
    if (const ValueMap* metadata = mapAt(dictionary, "metadata"))
        format = valueAt(*metadata, "format").asInt();
    if (format < 0 || format > 3)
    {
        log("SpriteFrameCache: [%s] unsupported format %d", source.c_str(), format);
        return;
    }

    // Shared by the whole loop, so the atlas is decoded at most once per list, and not at all
    // without nine-patch frames.
    LazyAtlasImage image(texture, source);
    for (const auto& [name, entry] : *frames)
    {
        // The frame already stored stays. Skipping here also means the aliases of the repeated
        // entry are not registered.
        if (spriteFrames_.contains(name))
            continue;
        if (entry.getType() != Value::Type::MAP)
        {
            log("SpriteFrameCache: [%s] frame \"%s\" is not a dictionary", source.c_str(), name.c_str());
            continue;
        }
        const ValueMap& f = entry.asValueMap();
        Rect rect;
        bool rotated = false;
        Vec2 offset;
        Size untrimmed;
        switch (format)
        {
        // Format 0 has a numeric key for each component and no rotation; the original size may be
        // stored negative, so its sign is dropped.
        case 0:
            rect = Rect(valueAt(f, "x").asFloat(), valueAt(f, "y").asFloat(), valueAt(f, "width").asFloat(),
                        valueAt(f, "height").asFloat());
            offset = Vec2(valueAt(f, "offsetX").asFloat(), valueAt(f, "offsetY").asFloat());
            untrimmed = Size(absInt(valueAt(f, "originalWidth")), absInt(valueAt(f, "originalHeight")));
            break;
        // Formats 1 and 2 share one layout of text values, but the rotation flag is honoured only
        // in format 2.
        case 1:
        case 2:
            rect = RectFromString(valueAt(f, "frame").asString());
            rotated = format == 2 && valueAt(f, "rotated").asBool();
            offset = PointFromString(valueAt(f, "offset").asString());
            untrimmed = SizeFromString(valueAt(f, "sourceSize").asString());
            break;
        // Only format 3 gets here, because the range check above refused other values.
        default:
        {
            const Size size = SizeFromString(valueAt(f, "spriteSize").asString());
            const Rect textureRect = RectFromString(valueAt(f, "textureRect").asString());
            // The position comes from textureRect but the size from spriteSize: {{2,4},{30,60}}
            // with {60,30} gives (2, 4, 60, 30).
            rect = Rect(textureRect.origin.x, textureRect.origin.y, size.width, size.height);
            rotated = valueAt(f, "textureRotated").asBool();
            offset = PointFromString(valueAt(f, "spriteOffset").asString());
            untrimmed = SizeFromString(valueAt(f, "spriteSourceSize").asString());
            const Value& aliases = valueAt(f, "aliases");
            if (aliases.getType() == Value::Type::VECTOR)
            {
                for (const Value& alias : aliases.asValueVector())
                {
                    const std::string aliasName = alias.asString();
                    // Assignment lets a frame read later take over an alias that is already
                    // present.
                    if (!aliasName.empty())
                        aliases_[aliasName] = Value(name);
                }
            }
            else if (!aliases.isNull())
            {
                log("SpriteFrameCache: [%s] frame \"%s\": \"aliases\" is not an array; skipped", source.c_str(),
                    name.c_str());
            }
            break;
        }
        }

        SpriteFrame* frame = SpriteFrame::createWithTexture(texture, rect, rotated, offset, untrimmed);
        if (!frame)
            continue;
        // The insets are registered under the frame's pointer, and the frame's destructor takes
        // them off again. If the atlas cannot be decoded, the frame is still added, just without
        // insets.
        if (texture && NinePatchImageParser::isNinePatchImage(name))
        {
            if (Image* atlas = image.get())
            {
                NinePatchImageParser parser(atlas, rect, rotated);
                texture->addCapInsets(frame, parser.parseCapInset());
            }
        }
        addSpriteFrame(frame, name);
    }
}

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist)
{
    FileUtils* files = FileUtils::getInstance();
    const std::string fullPath = files->fullPathForFilename(plist);
    if (fullPath.empty())
    {
        log("SpriteFrameCache: no atlas list \"%s\"", plist.c_str());
        return;
    }
    // The check uses the name as the caller spelled it, not the full path, so another spelling of
    // the same file is read again; frames already stored are still kept.
    if (isLoaded(plist))
        return;

    const ValueMap dictionary = files->getValueMapFromFile(fullPath);
    std::string texturePath;
    const ValueMap* metadata = mapAt(dictionary, "metadata");
    const std::string textureFileName = metadata ? valueAt(*metadata, "textureFileName").asString() : std::string();
    if (!textureFileName.empty())
    {
        texturePath = files->fullPathFromRelativeFile(textureFileName, plist);
    }
    else
    {
        // The last dot must lie after the last slash to count as an extension. "ui/menu.plist"
        // leads to "ui/menu.png", while in "ui.v2/menu" the dot belongs to the folder and the list
        // is skipped.
        const size_t dot = plist.find_last_of('.');
        const size_t slash = plist.find_last_of('/');
        if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        {
            log("SpriteFrameCache: [%s] names no texture and has no extension to replace; skipped", plist.c_str());
            return;
        }
        texturePath = plist.substr(0, dot + 1) + "png";
    }

    TextureCache* cache = Director::getInstance()->getTextureCache();
    Texture2D* texture = cache ? cache->addImage(texturePath) : nullptr;
    if (!texture)
    {
        log("SpriteFrameCache: [%s] cannot load the texture \"%s\"", plist.c_str(), texturePath.c_str());
        return;
    }
    addFramesFromDictionary(dictionary, texture, plist);
    // Reached only once the texture has loaded, so a list that failed for want of its file or
    // texture can be tried again later.
    loadedFileNames_.insert(plist);
}

} // namespace e2d
