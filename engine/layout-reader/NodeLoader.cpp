/*
 * Reads a node's property list from the layout stream and applies it to the node. parseProperties
 * is the driver: for each entry it reads a type, a name and a platform byte, calls the parser for
 * that type, and passes the result to the matching handler if the entry applies. Parsers consume
 * the bytes, resolve units and record base values of animated properties; handlers match names and
 * set the node. Derived loaders override handlers and fall back to these for names they do not
 * know. loadNode has to run before parseProperties, since it clears the custom properties that the
 * handlers collect.
 */
#include "layout-reader/NodeLoader.h"

#include "core/Director.h"
#include "core/Log.h"
#include "core/NumberConversion.h"
#include "core/__Array.h"
#include "core/__String.h"
#include "core/e2dArray.h"
#include "layout-reader/LytAnimationManager.h"
#include "layout-reader/LytDocument.h"
#include "layout-reader/LytFile.h"
#include "layout-reader/LytFormat.h"
#include "layout-reader/LytReader.h"
#include "layout-reader/LytSelectorResolver.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"
#include "scene/Animation.h"
#include "scene/AnimationCache.h"
#include "scene/Node.h"
#include "scene/SpriteFrame.h"
#include "scene/SpriteFrameCache.h"

#include <new>
#include <set>

namespace layoutreader {

namespace {

// A percentage of a container length, truncated toward zero; huge values clamp into int.
float percentOf(float length, float percent)
{
    // Worked out in double, then cut to a whole number: 50 percent of 101 is 50.5 and gives 50,
    // and -50 percent gives -50 rather than -51.
    return static_cast<float>(e2d::clampToInt(static_cast<double>(length) * percent / 100.0));
}

bool isAnimated(LytReader* reader, const std::string& name)
{
    // A null set means that nothing is animated. Parsers ask this to decide whether the animation
    // manager must be told the property's starting value.
    std::set<std::string>* animated = reader->getAnimatedProperties();
    return animated && animated->count(name) != 0;
}

e2d::Size containerSizeOf(e2d::Node* parent, LytReader* reader)
{
    // The size is asked of the animation manager, not of the parent itself, so positions and sizes
    // are resolved against the same source.
    return reader->getAnimationManager()->getContainerSize(parent);
}

// Does the nested root's list of overridable names (its user object) hold this name?
bool nestedRootDeclares(e2d::Node* nestedRoot, const std::string& name)
{
    // parseProperties fills this list while the nested layout is read, one entry for each extra
    // property of its root. A missing user object, or one that is not an array, means that nothing
    // may be overridden.
    auto* names = dynamic_cast<e2d::__Array*>(nestedRoot->getUserObject());
    if (!names || !names->getData())
        return false;
    const e2dArray* data = names->getData();
    for (int64_t i = 0; i < data->count; ++i)
    {
        auto* entry = dynamic_cast<e2d::__String*>(data->items[i]);
        if (!entry || entry->getString().empty())
            return false;
        if (name == entry->getCString())
            return true;
    }
    return false;
}

} // namespace

// Turns a point in the file's units into one measured from the container's bottom left. In a 480 x
// 320 container the point (10, 20) becomes (10, 300) when given from the top left, (470, 300) from
// the top right and (470, 20) from the bottom right.
e2d::Vec2 getAbsolutePosition(const e2d::Vec2& point, int positionType, const e2d::Size& containerSize,
                              const std::string&)
{
    const float w = containerSize.width;
    const float h = containerSize.height;
    switch (static_cast<PositionType>(positionType))
    {
    case PositionType::RelativeBottomLeft:
        return point;
    case PositionType::RelativeTopLeft:
        return e2d::Vec2(point.x, h - point.y);
    case PositionType::RelativeTopRight:
        return e2d::Vec2(w - point.x, h - point.y);
    case PositionType::RelativeBottomRight:
        return e2d::Vec2(w - point.x, point.y);
    // Each axis uses its own container length: (50, 25) in a 480 x 320 container gives (240, 80).
    case PositionType::Percent:
        return e2d::Vec2(percentOf(w, point.x), percentOf(h, point.y));
    case PositionType::MultiplyResolution:
        return point * kLytResolutionScale;
    }
    // A type that matches no case ends here, so the node lands on the origin and the read goes on.
    return e2d::Vec2::ZERO;
}

// The factors are passed by value, so the caller keeps the unscaled ones; parsePropTypeScaleLock
// relies on that when it stores the base value. A type other than MultiplyResolution is taken as a
// plain scale.
void setRelativeScale(e2d::Node* node, float scaleX, float scaleY, int scaleType, const std::string&)
{
    if (scaleType == static_cast<int>(ScaleType::MultiplyResolution))
    {
        scaleX *= kLytResolutionScale;
        scaleY *= kLytResolutionScale;
    }
    node->setScaleX(scaleX);
    node->setScaleY(scaleY);
}

NodeLoader* NodeLoader::loader()
{
    auto* loader = new (std::nothrow) NodeLoader();
    // The caller has to retain the loader to keep it beyond the current autorelease pool; a failed
    // allocation gives null.
    if (loader)
        loader->autorelease();
    return loader;
}

e2d::Node* NodeLoader::loadNode(e2d::Node* parent, LytReader* reader)
{
    e2d::Node* node = createNode(parent, reader);
    // Drops what the previous node left, so one node's custom properties do not show up on the
    // next. Because this runs after createNode, anything createNode stores through
    // setCustomProperty is dropped too.
    customProperties_.clear();
    customOrder_.clear();
    return node;
}

e2d::Node* NodeLoader::createNode(e2d::Node*, LytReader*)
{
    return e2d::Node::create();
}

// Only logs. The value has been read by the time a handler runs, so the stream already stands at
// the next property and loading goes on.
void NodeLoader::unexpectedProperty(const std::string& name)
{
    e2d::log("Unexpected property: '%s'!\n", name.c_str());
}

void NodeLoader::setCustomProperty(const std::string& name, const e2d::Value& value)
{
    // The test must come before the write below, which creates the entry. A repeated name keeps
    // its first place and takes the last value: a = 1, b = 2, a = 3 leaves the order a, b with a =
    // 3.
    if (!customProperties_.count(name))
        customOrder_.push_back(name);
    customProperties_[name] = value;
}

bool NodeLoader::parseProperties(e2d::Node* node, e2d::Node* parent, LytReader* reader)
{
    LytInputStream& in = reader->getStream();
    // Both counts come before the entries, the regular ones first; the index test for isExtra
    // depends on the entries following in that same order.
    const uint32_t regular = in.readUnsigned();
    const uint32_t extra = in.readUnsigned();
    // Summed in 64 bits so that large counts cannot wrap: 4294967295 + 1 stays 4294967296 here,
    // where 32 bits would give 0 and pass for an empty list.
    const uint64_t total = uint64_t(regular) + extra;
    // Every property takes at least its type, name and platform bytes.
    if (!in.checkCount(total, 3, "properties"))
        return false;

    LytAnimationManager* manager = reader->getAnimationManager();
    // Kept across the loop: once the overrides start, node is the nested root.
    auto* placeholder = dynamic_cast<LytFile*>(node);
    for (uint64_t i = 0; i < total && in.ok(); ++i)
    {
        const PropertyType type = readLytPropertyType(in);
        // An unknown type leaves the value's length unknown: the stream keeps the reason and
        // the reader refuses the whole read.
        if (!in.ok())
            return false;
        // The order in the stream is type, name, platform byte, value. The name is read before the
        // value because several parsers need it to look up whether the property is animated.
        const std::string name = reader->readCachedString();
        const uint8_t platform = in.readByte();
        // Gates the handler call only. An entry with another platform byte is still parsed below,
        // so that the stream moves past its value.
        bool apply = platform == 0 || platform == 1;
        // With 3 regular and 2 extra entries, indexes 0 to 2 are regular and 3 and 4 are extra.
        const bool isExtra = i >= regular;

        // The nested root must have been attached by an earlier property; without it the extra
        // properties stay on the placeholder. Only node is switched: parent stays the
        // placeholder's parent, so percentages are still taken of that container.
        if (placeholder && placeholder->getLytFileNode() && isExtra)
        {
            // From here on the overrides go to the nested root, and only the names it declared.
            node = placeholder->getLytFileNode();
            apply = apply && nestedRootDeclares(node, name);
        }
        else if (!placeholder && isExtra && node == manager->getRootNode())
        {
            // Collects the names that an outer layout may override when this layout is nested in
            // it; nestedRootDeclares reads the list back. A name is added whatever its platform
            // byte says.
            auto* names = dynamic_cast<e2d::__Array*>(node->getUserObject());
            if (!names)
            {
                names = e2d::__Array::create();
                node->setUserObject(names);
            }
            names->addObject(e2d::__String::create(name));
        }

        // The parser runs even when apply is false, because the length of a value is known only by
        // reading it. Skipping the call would make the next pass take value bytes for a property
        // type.
        switch (type)
        {
        case PropertyType::Position:
        {
            const e2d::Vec2 v = parsePropTypePosition(node, parent, reader, name);
            if (apply)
                onHandlePropTypePosition(node, parent, name, v, reader);
            break;
        }
        case PropertyType::Point:
        {
            const e2d::Vec2 v = parsePropTypePoint(node, parent, reader);
            if (apply)
                onHandlePropTypePoint(node, parent, name, v, reader);
            break;
        }
        case PropertyType::PointLock:
        {
            const e2d::Vec2 v = parsePropTypePointLock(node, parent, reader);
            if (apply)
                onHandlePropTypePointLock(node, parent, name, v, reader);
            break;
        }
        case PropertyType::Size:
        {
            const e2d::Size v = parsePropTypeSize(node, parent, reader);
            if (apply)
                onHandlePropTypeSize(node, parent, name, v, reader);
            break;
        }
        case PropertyType::ScaleLock:
        {
            const e2d::Vec2 v = parsePropTypeScaleLock(node, parent, reader, name);
            if (apply)
                onHandlePropTypeScaleLock(node, parent, name, v, reader);
            break;
        }
        case PropertyType::Float:
        {
            const float v = parsePropTypeFloat(node, parent, reader);
            if (apply)
                onHandlePropTypeFloat(node, parent, name, v, reader);
            break;
        }
        case PropertyType::Degrees:
        {
            const float v = parsePropTypeDegrees(node, parent, reader, name);
            if (apply)
                onHandlePropTypeDegrees(node, parent, name, v, reader);
            break;
        }
        case PropertyType::FloatScale:
        {
            const float v = parsePropTypeFloatScale(node, parent, reader);
            if (apply)
                onHandlePropTypeFloatScale(node, parent, name, v, reader);
            break;
        }
        case PropertyType::Integer:
        {
            const int v = parsePropTypeInteger(node, parent, reader);
            if (apply)
                onHandlePropTypeInteger(node, parent, name, v, reader);
            break;
        }
        case PropertyType::IntegerLabeled:
        {
            const int v = parsePropTypeIntegerLabeled(node, parent, reader);
            if (apply)
                onHandlePropTypeIntegerLabeled(node, parent, name, v, reader);
            break;
        }
        case PropertyType::FloatVar:
        {
            const e2d::Vec2 v = parsePropTypeFloatVar(node, parent, reader);
            if (apply)
                onHandlePropTypeFloatVar(node, parent, name, v, reader);
            break;
        }
        case PropertyType::FloatXY:
        {
            const e2d::Vec2 v = parsePropTypeFloatXY(node, parent, reader);
            if (apply)
                onHandlePropTypeFloatXY(node, parent, name, v, reader);
            break;
        }
        case PropertyType::Check:
        {
            const bool v = parsePropTypeCheck(node, parent, reader, name);
            if (apply)
                onHandlePropTypeCheck(node, parent, name, v, reader);
            break;
        }
        case PropertyType::SpriteFrame:
        {
            e2d::SpriteFrame* v = parsePropTypeSpriteFrame(node, parent, reader, name);
            // A null frame alone is not an error, since an empty name also gives null and still
            // reaches the handler. The stream test keeps out the null that comes from a failed
            // read. Animations, textures and nested layouts are treated the same way.
            if (apply && in.ok())
                onHandlePropTypeSpriteFrame(node, parent, name, v, reader);
            break;
        }
        case PropertyType::Animation:
        {
            e2d::Animation* v = parsePropTypeAnimation(node, parent, reader);
            if (apply && in.ok())
                onHandlePropTypeAnimation(node, parent, name, v, reader);
            break;
        }
        case PropertyType::Texture:
        {
            e2d::Texture2D* v = parsePropTypeTexture(node, parent, reader);
            if (apply && in.ok())
                onHandlePropTypeTexture(node, parent, name, v, reader);
            break;
        }
        case PropertyType::Byte:
        {
            const uint8_t v = parsePropTypeByte(node, parent, reader, name);
            if (apply)
                onHandlePropTypeByte(node, parent, name, v, reader);
            break;
        }
        case PropertyType::Color3:
        {
            const e2d::Color3B v = parsePropTypeColor3(node, parent, reader, name);
            if (apply)
                onHandlePropTypeColor3(node, parent, name, v, reader);
            break;
        }
        case PropertyType::Color4FVar:
        {
            // This value and the flip pair come back through reference parameters, because each
            // parser has two results.
            e2d::Color4F color, variance;
            parsePropTypeColor4FVar(node, parent, reader, color, variance);
            if (apply)
                onHandlePropTypeColor4FVar(node, parent, name, color, variance, reader);
            break;
        }
        case PropertyType::Flip:
        {
            bool x = false, y = false;
            parsePropTypeFlip(node, parent, reader, x, y);
            if (apply)
                onHandlePropTypeFlip(node, parent, name, x, y, reader);
            break;
        }
        case PropertyType::BlendFunc:
        {
            const e2d::BlendFunc v = parsePropTypeBlendFunc(node, parent, reader);
            if (apply)
                onHandlePropTypeBlendFunc(node, parent, name, v, reader);
            break;
        }
        case PropertyType::FntFile:
        {
            const std::string v = parsePropTypeFntFile(node, parent, reader);
            if (apply)
                onHandlePropTypeFntFile(node, parent, name, v, reader);
            break;
        }
        case PropertyType::String:
        {
            const std::string v = parsePropTypeString(node, parent, reader);
            if (apply)
                onHandlePropTypeString(node, parent, name, v, reader);
            break;
        }
        case PropertyType::Text:
        {
            const std::string v = parsePropTypeText(node, parent, reader);
            if (apply)
                onHandlePropTypeText(node, parent, name, v, reader);
            break;
        }
        case PropertyType::FontTTF:
        {
            const std::string v = parsePropTypeFontTTF(node, parent, reader);
            if (apply)
                onHandlePropTypeFontTTF(node, parent, name, v, reader);
            break;
        }
        case PropertyType::Block:
        {
            BlockData block;
            const bool resolved = parsePropTypeBlock(node, parent, reader, block);
            // An unresolved block still reaches the handler, as null, so the handler must test the
            // pointer before using it. The name is passed either way, so an unknown one is still
            // reported.
            if (apply)
                onHandlePropTypeBlock(node, parent, name, resolved ? &block : nullptr, reader);
            break;
        }
        case PropertyType::BlockControl:
        {
            BlockControlData block;
            const bool resolved = parsePropTypeBlockControl(node, parent, reader, block);
            // Unlike the menu block, this handler takes a reference and has no way to be told of a
            // missing handler, so an unresolved block is not passed on at all.
            if (apply && resolved)
                onHandlePropTypeBlockControl(node, parent, name, block, reader);
            break;
        }
        case PropertyType::LytFile:
        {
            e2d::Node* v = parsePropTypeLytFile(node, parent, reader);
            if (apply && in.ok())
                onHandlePropTypeLytFile(node, parent, name, v, reader);
            break;
        }
        }
    }
    // The loop also ends when the stream fails partway, so false can mean that some properties
    // have already been applied to the node.
    return in.ok();
}

e2d::Vec2 NodeLoader::parsePropTypePosition(e2d::Node* node, e2d::Node* parent, LytReader* reader,
                                            const std::string& name)
{
    const float x = reader->readFloat();
    const float y = reader->readFloat();
    const int type = reader->readInt(false);
    // Resolved against the container size at this moment; the node does not follow if the
    // container changes later.
    const e2d::Vec2 position = getAbsolutePosition(e2d::Vec2(x, y), type, containerSizeOf(parent, reader), name);
    node->setPosition(position);
    if (isAnimated(reader, name))
    {
        // The base value keeps the raw x, y and type, not the resolved position. For a point of
        // (10, 20) from the top left of a 480 x 320 container the node stands at (10, 300), while
        // the stored value still says 10, 20 and the type.
        reader->getAnimationManager()->setBaseValue(
            e2d::Value(e2d::ValueVector{e2d::Value(x), e2d::Value(y), e2d::Value(type)}), node, name);
    }
    return position;
}

e2d::Vec2 NodeLoader::parsePropTypePoint(e2d::Node*, e2d::Node*, LytReader* reader)
{
    // Read into locals because C++ does not fix the order in which constructor arguments are
    // evaluated; two reads inside the call could swap x and y.
    const float x = reader->readFloat();
    const float y = reader->readFloat();
    return e2d::Vec2(x, y);
}

e2d::Vec2 NodeLoader::parsePropTypePointLock(e2d::Node* node, e2d::Node* parent, LytReader* reader)
{
    // The same two floats as a plain point; what differs is the handler that parseProperties calls
    // afterwards.
    return parsePropTypePoint(node, parent, reader);
}

// Turns the two stored lengths into a size according to the unit type. The node is not touched
// here and no base value is recorded; the handler sets the size.
e2d::Size NodeLoader::parsePropTypeSize(e2d::Node*, e2d::Node* parent, LytReader* reader)
{
    float w = reader->readFloat();
    float h = reader->readFloat();
    const uint32_t type = static_cast<uint32_t>(reader->readInt(false));
    const e2d::Size container = containerSizeOf(parent, reader);
    switch (static_cast<SizeType>(type))
    {
    case SizeType::Absolute:
        break;
    // Both lengths are percentages: 50 and 25 in a 480 x 320 container give 240 x 80.
    case SizeType::Percent:
        w = percentOf(container.width, w);
        h = percentOf(container.height, h);
        break;
    // The stored lengths are margins taken off the container: 20 and 40 in a 480 x 320 container
    // give 460 x 280. A margin larger than the container gives a negative length.
    case SizeType::RelativeContainer:
        w = container.width - w;
        h = container.height - h;
        break;
    // Only the width is a percentage; the height stays as read. The vertical case below is the
    // mirror of this one.
    case SizeType::HorizontalPercent:
        w = percentOf(container.width, w);
        break;
    case SizeType::VerticalPercent:
        h = percentOf(container.height, h);
        break;
    case SizeType::MultiplyResolution:
        w *= kLytResolutionScale;
        h *= kLytResolutionScale;
        break;
    // The lengths are kept as read, so an unknown type acts like an absolute size after the log
    // line.
    default:
        e2d::log("Unknown Lyt type.");
        break;
    }
    return e2d::Size(w, h);
}

e2d::Vec2 NodeLoader::parsePropTypeScaleLock(e2d::Node* node, e2d::Node*, LytReader* reader, const std::string& name)
{
    float x = reader->readFloat();
    float y = reader->readFloat();
    const int type = reader->readInt(false);
    // Applies the resolution factor to its own copies, which leaves x and y as they were read for
    // the base value below.
    setRelativeScale(node, x, y, type, name);
    if (isAnimated(reader, name))
    {
        // Must come before the multiplication that follows: the base value holds the file's
        // numbers together with their type, and scaling them first would count the factor twice
        // for anyone who applies the type.
        reader->getAnimationManager()->setBaseValue(
            e2d::Value(e2d::ValueVector{e2d::Value(x), e2d::Value(y), e2d::Value(type)}), node, name);
    }
    // The handler writes the returned scale straight to the node without looking at a type, so the
    // factor has to be in it already.
    if (type == static_cast<int>(ScaleType::MultiplyResolution))
    {
        x *= kLytResolutionScale;
        y *= kLytResolutionScale;
    }
    return e2d::Vec2(x, y);
}

float NodeLoader::parsePropTypeFloat(e2d::Node*, e2d::Node*, LytReader* reader)
{
    return reader->readFloat();
}

float NodeLoader::parsePropTypeDegrees(e2d::Node* node, e2d::Node*, LytReader* reader, const std::string& name)
{
    const float degrees = reader->readFloat();
    // Degrees carry no unit type, so the base value is the plain number. The rotation itself is
    // set by the handler, which picks the axis by name.
    if (isAnimated(reader, name))
        reader->getAnimationManager()->setBaseValue(e2d::Value(degrees), node, name);
    return degrees;
}

float NodeLoader::parsePropTypeFloatScale(e2d::Node*, e2d::Node*, LytReader* reader)
{
    float value = reader->readFloat();
    // The type follows the value in the stream and is read in the condition itself, so it is
    // consumed whether or not the factor applies.
    if (reader->readInt(false) == static_cast<int>(ScaleType::MultiplyResolution))
        value *= kLytResolutionScale;
    return value;
}

int NodeLoader::parsePropTypeInteger(e2d::Node*, e2d::Node*, LytReader* reader)
{
    // Reads with the flag set to true, where the unit types, blend factors, target types and event
    // masks in this code are read with false.
    return reader->readInt(true);
}

int NodeLoader::parsePropTypeIntegerLabeled(e2d::Node*, e2d::Node*, LytReader* reader)
{
    // Encoded like a plain integer, but it goes to a handler of its own, which does not keep
    // unknown names as custom properties.
    return reader->readInt(true);
}

e2d::Vec2 NodeLoader::parsePropTypeFloatVar(e2d::Node*, e2d::Node*, LytReader* reader)
{
    // The vector is only a carrier for the pair: x holds the value and y the variance, so neither
    // is a coordinate.
    const float value = reader->readFloat();
    const float variance = reader->readFloat();
    return e2d::Vec2(value, variance);
}

e2d::Vec2 NodeLoader::parsePropTypeFloatXY(e2d::Node*, e2d::Node*, LytReader* reader)
{
    // The same layout as a point, read in the same fixed order, but delivered to the handler that
    // knows skew.
    const float x = reader->readFloat();
    const float y = reader->readFloat();
    return e2d::Vec2(x, y);
}

bool NodeLoader::parsePropTypeCheck(e2d::Node* node, e2d::Node*, LytReader* reader, const std::string& name)
{
    const bool check = reader->readBool();
    // Recorded here rather than in the handler, so derived loaders that take over a check property
    // need not repeat it.
    if (isAnimated(reader, name))
        reader->getAnimationManager()->setBaseValue(e2d::Value(check), node, name);
    return check;
}

e2d::SpriteFrame* NodeLoader::parsePropTypeSpriteFrame(e2d::Node* node, e2d::Node*, LytReader* reader,
                                                       const std::string& name)
{
    // Both names are read before any test, so the stream moves past the whole value even when
    // there is no frame to load.
    std::string sheet = reader->readCachedString();
    const std::string frameName = reader->readCachedString();
    // An empty frame name is a valid way to say that no frame is set. A failed stream also stops
    // here, before a partly read name can reach a cache.
    if (frameName.empty() || !reader->getStream().ok())
        return nullptr;

    e2d::SpriteFrame* frame = nullptr;
    if (!sheet.empty())
    {
        sheet = reader->getLytRootPath() + sheet;
        e2d::SpriteFrameCache* cache = e2d::SpriteFrameCache::getInstance();
        // insert reports true only when the path was not in the set, so a sheet used by ten
        // properties is handed to the cache once. The key is the full path, with the root already
        // in front.
        if (reader->getLoadedSpriteSheets().insert(sheet).second)
            cache->addSpriteFramesWithFile(sheet);
        frame = cache->getSpriteFrameByName(frameName);
    }
    else
    {
        // Without a sheet the frame name is itself an image path below the layout root.
        e2d::Texture2D* texture =
            e2d::Director::getInstance()->getTextureCache()->addImage(reader->getLytRootPath() + frameName);
        if (texture)
        {
            const e2d::Size size = texture->getContentSize();
            // The rectangle starts at the origin and has the texture's content size, so the frame
            // shows the whole image.
            frame = e2d::SpriteFrame::createWithTexture(texture, e2d::Rect(0, 0, size.width, size.height));
        }
    }
    // An animated frame is recorded as an object, not as a base value like the numbers. This also
    // runs when the lookup gave null.
    if (isAnimated(reader, name))
        reader->getAnimationManager()->setObject(frame, node, name);
    return frame;
}

e2d::Animation* NodeLoader::parsePropTypeAnimation(e2d::Node*, e2d::Node*, LytReader* reader)
{
    std::string file = reader->readCachedString();
    // Read before the test, for the same reason as the sprite frame names: the value is two
    // strings long even when the second is empty.
    std::string animation = reader->readCachedString();
    if (animation.empty() || !reader->getStream().ok())
        return nullptr;
    file = LytReader::lastPathComponent(reader->getLytRootPath() + file);
    animation = LytReader::lastPathComponent(animation);
    e2d::AnimationCache* cache = e2d::AnimationCache::getInstance();
    // The file has to be given to the cache before the lookup, which finds an animation only by
    // name.
    cache->addAnimationsWithFile(file);
    return cache->getAnimation(animation);
}

e2d::Texture2D* NodeLoader::parsePropTypeTexture(e2d::Node*, e2d::Node*, LytReader* reader)
{
    const std::string file = reader->getLytRootPath() + reader->readCachedString();
    if (file.empty() || !reader->getStream().ok())
        return nullptr;
    return e2d::Director::getInstance()->getTextureCache()->addImage(file);
}

uint8_t NodeLoader::parsePropTypeByte(e2d::Node* node, e2d::Node*, LytReader* reader, const std::string& name)
{
    const uint8_t value = reader->readByte();
    // Stored as the raw byte, with no conversion to a fraction.
    if (isAnimated(reader, name))
        reader->getAnimationManager()->setBaseValue(e2d::Value(value), node, name);
    return value;
}

e2d::Color3B NodeLoader::parsePropTypeColor3(e2d::Node* node, e2d::Node*, LytReader* reader, const std::string& name)
{
    // One byte per channel in the order red, green, blue, each read by its own statement to keep
    // that order.
    const uint8_t r = reader->readByte();
    const uint8_t g = reader->readByte();
    const uint8_t b = reader->readByte();
    if (isAnimated(reader, name))
    {
        // The base value is a map with the keys r, g and b, not a list as for positions and
        // scales; code that reads it back depends on those keys.
        e2d::ValueMap color{{"r", e2d::Value(r)}, {"g", e2d::Value(g)}, {"b", e2d::Value(b)}};
        reader->getAnimationManager()->setBaseValue(e2d::Value(std::move(color)), node, name);
    }
    return e2d::Color3B(r, g, b);
}

void NodeLoader::parsePropTypeColor4FVar(e2d::Node*, e2d::Node*, LytReader* reader, e2d::Color4F& color,
                                         e2d::Color4F& variance)
{
    // Eight floats in a row: the four channels of the colour, then the four of its variance.
    // Swapping any two statements would mix up the channels without an error.
    color.r = reader->readFloat();
    color.g = reader->readFloat();
    color.b = reader->readFloat();
    color.a = reader->readFloat();
    variance.r = reader->readFloat();
    variance.g = reader->readFloat();
    variance.b = reader->readFloat();
    variance.a = reader->readFloat();
}

void NodeLoader::parsePropTypeFlip(e2d::Node*, e2d::Node*, LytReader* reader, bool& flipX, bool& flipY)
{
    // Two flags in the order x, y; both are read even if the handler later ignores one of them.
    flipX = reader->readBool();
    flipY = reader->readBool();
}

e2d::BlendFunc NodeLoader::parsePropTypeBlendFunc(e2d::Node*, e2d::Node*, LytReader* reader)
{
    e2d::BlendFunc blend;
    // The source factor comes before the destination factor. Both are stored as read, with no
    // check against the values the renderer knows.
    blend.src = static_cast<uint32_t>(reader->readInt(false));
    blend.dst = static_cast<uint32_t>(reader->readInt(false));
    return blend;
}

std::string NodeLoader::parsePropTypeFntFile(e2d::Node*, e2d::Node*, LytReader* reader)
{
    // The only one of the four text parsers here that adds the layout root, since its value is a
    // file path; the strings, texts and TTF font names below are returned as stored.
    return reader->getLytRootPath() + reader->readCachedString();
}

std::string NodeLoader::parsePropTypeString(e2d::Node*, e2d::Node*, LytReader* reader)
{
    return reader->readCachedString();
}

std::string NodeLoader::parsePropTypeText(e2d::Node*, e2d::Node*, LytReader* reader)
{
    return reader->readCachedString();
}

std::string NodeLoader::parsePropTypeFontTTF(e2d::Node*, e2d::Node*, LytReader* reader)
{
    return reader->readCachedString();
}

namespace {

// Picks the object that a handler is called on. The result can be null, for an unknown type or
// when the reader has no owner, and callers treat that as unresolved.
e2d::Ref* selectorTarget(LytReader* reader, uint32_t targetType)
{
    if (targetType == static_cast<uint32_t>(TargetType::DocumentRoot))
        return reader->getAnimationManager()->getRootNode();
    if (targetType == static_cast<uint32_t>(TargetType::Owner))
        return reader->getOwner();
    return nullptr;
}

} // namespace

bool NodeLoader::parsePropTypeBlock(e2d::Node* node, e2d::Node*, LytReader* reader, BlockData& block)
{
    // The name and the target type are both consumed before the first return, so a block that
    // binds nothing still leaves the stream at the next property.
    const std::string selector = reader->readCachedString();
    const uint32_t targetType = static_cast<uint32_t>(reader->readInt(false));
    // Zero means that the layout names no target, so there is nothing to bind and nothing to
    // report.
    if (targetType == 0 || !reader->getStream().ok())
        return false;
    // In deferred mode no handler is looked up; the node and the name are handed to the reader for
    // later binding.
    if (reader->isDeferredBinding())
    {
        if (targetType == static_cast<uint32_t>(TargetType::DocumentRoot))
        {
            // The three calls belong together: each callback adds one node, one name and one event
            // mask, so the lists stay in step. A menu item has no event mask in the file, and 1
            // fills its place.
            reader->addDocumentCallbackNode(node);
            reader->addDocumentCallbackName(selector);
            reader->addDocumentCallbackControlEvents(1);
        }
        else if (targetType == static_cast<uint32_t>(TargetType::Owner))
        {
            reader->addOwnerCallbackNode(node);
            reader->addOwnerCallbackName(selector);
            reader->addOwnerCallbackControlEvents(1);
        }
        // False here means not bound yet, not failed. parseProperties then passes null to the
        // handler, which leaves the item's callback unset.
        return false;
    }
    e2d::Ref* target = selectorTarget(reader, targetType);
    if (!target || selector.empty())
        return false;
    SEL_MenuHandler handler = nullptr;
    // The target is asked first, if it implements the resolver interface; the cast gives null for
    // a target that does not.
    if (auto* resolver = dynamic_cast<LytSelectorResolver*>(target))
        handler = resolver->onResolveLytMenuItemSelector(target, selector);
    // The reader's own resolver is the fallback, so it is asked only when the target has no
    // resolver or answered with an empty handler.
    if (!handler && reader->getLytSelectorResolver())
        handler = reader->getLytSelectorResolver()->onResolveLytMenuItemSelector(target, selector);
    if (!handler)
    {
        // A missing handler does not fail the load: the item is kept without a callback, and the
        // log names the file, the class and the handler.
        e2d::log("LytReader: %s: %s: menu handler \"%s\" resolves to nothing; dropped", reader->getFileName().c_str(),
                 reader->getCurrentClassName().c_str(), selector.c_str());
        return false;
    }
    // The block is filled only on success, so both fields are set whenever this method returns
    // true.
    block.selMenuHandler = handler;
    block.target = target;
    return true;
}

bool NodeLoader::parsePropTypeBlockControl(e2d::Node* node, e2d::Node*, LytReader* reader, BlockControlData& block)
{
    // One field longer than a menu block: the event mask follows the target type. All three are
    // read before the first return.
    const std::string selector = reader->readCachedString();
    const uint32_t targetType = static_cast<uint32_t>(reader->readInt(false));
    const uint32_t events = static_cast<uint32_t>(reader->readInt(false));
    if (targetType == 0 || !reader->getStream().ok())
        return false;
    if (reader->isDeferredBinding())
    {
        if (targetType == static_cast<uint32_t>(TargetType::DocumentRoot))
        {
            reader->addDocumentCallbackNode(node);
            reader->addDocumentCallbackName(selector);
            // The mask read from the file is recorded here, where a menu item records 1.
            reader->addDocumentCallbackControlEvents(events);
        }
        else
        {
            reader->addOwnerCallbackNode(node);
            reader->addOwnerCallbackName(selector);
            reader->addOwnerCallbackControlEvents(events);
        }
        return false;
    }
    e2d::Ref* target = selectorTarget(reader, targetType);
    if (!target || selector.empty())
        return false;
    SEL_Control handler = nullptr;
    // The same two steps as for menu items, but through the control resolver, because the two
    // handler types have different signatures.
    if (auto* resolver = dynamic_cast<LytSelectorResolver*>(target))
        handler = resolver->onResolveLytControlSelector(target, selector);
    if (!handler && reader->getLytSelectorResolver())
        handler = reader->getLytSelectorResolver()->onResolveLytControlSelector(target, selector);
    if (!handler)
    {
        e2d::log("LytReader: %s: %s: control handler \"%s\" resolves to nothing; dropped",
                 reader->getFileName().c_str(), reader->getCurrentClassName().c_str(), selector.c_str());
        return false;
    }
    block.selControlHandler = handler;
    block.target = target;
    // The mask says for which control events the handler is to be registered; it travels with the
    // handler because the node is not touched here.
    block.controlEvents = events;
    return true;
}

e2d::Node* NodeLoader::parsePropTypeLytFile(e2d::Node*, e2d::Node* parent, LytReader* reader)
{
    const std::string name = reader->readCachedString();
    // Stops before a name from a failed read is used to open a layout.
    if (!reader->getStream().ok())
        return nullptr;
    // The nested layout is read in the middle of this node's property list. parseProperties checks
    // the stream again afterwards, before it passes the root on.
    return reader->readNestedLayout(name, parent);
}

void NodeLoader::onHandlePropTypePosition(e2d::Node* node, e2d::Node*, const std::string& name,
                                          const e2d::Vec2& position, LytReader*)
{
    // The parser has already set this position; setting it again changes nothing. Other names are
    // reported and not stored.
    if (name == "position")
        node->setPosition(position);
    else
        unexpectedProperty(name);
}

void NodeLoader::onHandlePropTypePoint(e2d::Node* node, e2d::Node*, const std::string& name, const e2d::Vec2& point,
                                       LytReader*)
{
    if (name == "anchorPoint")
        node->setAnchorPoint(point);
    else
        unexpectedProperty(name);
}

void NodeLoader::onHandlePropTypePointLock(e2d::Node*, e2d::Node*, const std::string& name, const e2d::Vec2&,
                                           LytReader*)
{
    // A plain node has no property of this kind, so every name is reported. A derived loader that
    // has one overrides the handler and sends the rest here.
    unexpectedProperty(name);
}

void NodeLoader::onHandlePropTypeSize(e2d::Node* node, e2d::Node*, const std::string& name, const e2d::Size& size,
                                      LytReader*)
{
    // The size arrives in final units, so it can be set as it is.
    if (name == "contentSize")
        node->setContentSize(size);
    else
        unexpectedProperty(name);
}

void NodeLoader::onHandlePropTypeScaleLock(e2d::Node* node, e2d::Node*, const std::string& name, const e2d::Vec2& scale,
                                           LytReader*)
{
    if (name == "scale")
    {
        // The axes are set one by one because they may differ. The resolution factor is already in
        // the values and must not be applied again.
        node->setScaleX(scale.x);
        node->setScaleY(scale.y);
    }
    else
        unexpectedProperty(name);
}

void NodeLoader::onHandlePropTypeFloat(e2d::Node*, e2d::Node*, const std::string& name, float value, LytReader*)
{
    // Floats, integers, checks and strings are the four kinds whose unknown names are kept as
    // custom properties instead of being reported. A plain float has no built-in name at this
    // level.
    setCustomProperty(name, e2d::Value(value));
}

void NodeLoader::onHandlePropTypeDegrees(e2d::Node* node, e2d::Node*, const std::string& name, float degrees,
                                         LytReader*)
{
    // The base value of an animated rotation was recorded by the parser under the same name, so
    // the three names must stay apart here as well.
    if (name == "rotation")
        node->setRotation(degrees);
    else if (name == "rotationX")
        node->setRotationSkewX(degrees);
    else if (name == "rotationY")
        node->setRotationSkewY(degrees);
    else
        unexpectedProperty(name);
}

void NodeLoader::onHandlePropTypeFloatScale(e2d::Node*, e2d::Node*, const std::string& name, float, LytReader*)
{
    unexpectedProperty(name);
}

void NodeLoader::onHandlePropTypeInteger(e2d::Node* node, e2d::Node*, const std::string& name, int value, LytReader*)
{
    // The tag is the one integer a plain node knows; any other name becomes a custom property.
    if (name == "tag")
        node->setTag(value);
    else
        setCustomProperty(name, e2d::Value(value));
}

void NodeLoader::onHandlePropTypeIntegerLabeled(e2d::Node*, e2d::Node*, const std::string& name, int, LytReader*)
{
    // Reported, not stored: unlike the plain integer, a labeled one is not kept as a custom
    // property.
    unexpectedProperty(name);
}

void NodeLoader::onHandlePropTypeFloatVar(e2d::Node*, e2d::Node*, const std::string& name, const e2d::Vec2&, LytReader*)
{
    unexpectedProperty(name);
}

void NodeLoader::onHandlePropTypeFloatXY(e2d::Node* node, e2d::Node*, const std::string& name, const e2d::Vec2& value,
                                         LytReader*)
{
    if (name == "skew")
    {
        // x and y are the skews of the two axes, not a point.
        node->setSkewX(value.x);
        node->setSkewY(value.y);
    }
    else
        unexpectedProperty(name);
}

void NodeLoader::onHandlePropTypeCheck(e2d::Node* node, e2d::Node*, const std::string& name, bool check, LytReader*)
{
    // Two switches belong to every node. Any other name is stored as a custom property, so a
    // misspelled switch gives no log line.
    if (name == "visible")
        node->setVisible(check);
    else if (name == "ignoreAnchorPointForPosition")
        node->setIgnoreAnchorPointForPosition(check);
    else
        setCustomProperty(name, e2d::Value(check));
}

void NodeLoader::onHandlePropTypeSpriteFrame(e2d::Node*, e2d::Node*, const std::string& name, e2d::SpriteFrame*,
                                             LytReader*)
{
    // The frame may already be loaded into the cache at this point; only its use on this node is
    // dropped.
    unexpectedProperty(name);
}

void NodeLoader::onHandlePropTypeAnimation(e2d::Node*, e2d::Node*, const std::string& name, e2d::Animation*, LytReader*)
{
    unexpectedProperty(name);
}

void NodeLoader::onHandlePropTypeTexture(e2d::Node*, e2d::Node*, const std::string& name, e2d::Texture2D*, LytReader*)
{
    unexpectedProperty(name);
}

void NodeLoader::onHandlePropTypeByte(e2d::Node*, e2d::Node*, const std::string& name, uint8_t, LytReader*)
{
    unexpectedProperty(name);
}

void NodeLoader::onHandlePropTypeColor3(e2d::Node*, e2d::Node*, const std::string& name, const e2d::Color3B&,
                                        LytReader*)
{
    unexpectedProperty(name);
}

void NodeLoader::onHandlePropTypeColor4FVar(e2d::Node*, e2d::Node*, const std::string& name, const e2d::Color4F&,
                                            const e2d::Color4F&, LytReader*)
{
    unexpectedProperty(name);
}

void NodeLoader::onHandlePropTypeFlip(e2d::Node*, e2d::Node*, const std::string& name, bool, bool, LytReader*)
{
    unexpectedProperty(name);
}

void NodeLoader::onHandlePropTypeBlendFunc(e2d::Node*, e2d::Node*, const std::string& name, const e2d::BlendFunc&,
                                           LytReader*)
{
    unexpectedProperty(name);
}

void NodeLoader::onHandlePropTypeFntFile(e2d::Node*, e2d::Node*, const std::string& name, const std::string&,
                                         LytReader*)
{
    unexpectedProperty(name);
}

void NodeLoader::onHandlePropTypeString(e2d::Node*, e2d::Node*, const std::string& name, const std::string& text,
                                        LytReader*)
{
    // A plain string is kept as a custom property, while the text type below is reported. The two
    // parsers read the same bytes, so only the type in the file decides which happens.
    setCustomProperty(name, e2d::Value(text));
}

void NodeLoader::onHandlePropTypeText(e2d::Node*, e2d::Node*, const std::string& name, const std::string&, LytReader*)
{
    unexpectedProperty(name);
}

void NodeLoader::onHandlePropTypeFontTTF(e2d::Node*, e2d::Node*, const std::string& name, const std::string&,
                                         LytReader*)
{
    unexpectedProperty(name);
}

void NodeLoader::onHandlePropTypeBlock(e2d::Node*, e2d::Node*, const std::string& name, const BlockData*, LytReader*)
{
    // Reports the name even when the block is null, so a callback on a node that takes none is
    // logged whether or not its handler was found.
    unexpectedProperty(name);
}

void NodeLoader::onHandlePropTypeBlockControl(e2d::Node*, e2d::Node*, const std::string& name, const BlockControlData&,
                                              LytReader*)
{
    // Reached only for a resolved block, as parseProperties drops the others first.
    unexpectedProperty(name);
}

void NodeLoader::onHandlePropTypeLytFile(e2d::Node*, e2d::Node*, const std::string& name, e2d::Node*, LytReader*)
{
    // The nested layout has been read in full by now; a loader that does not override this handler
    // leaves its root unattached.
    unexpectedProperty(name);
}

} // namespace layoutreader
