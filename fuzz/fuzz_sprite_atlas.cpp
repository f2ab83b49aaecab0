// Sprite-atlas and animation lists: any property-list bytes fill the frame and animation
// caches or are logged and skipped, never a crash. The texture is a bare one (no GL), so only
// the lists' own handling is exercised.
#include "core/AutoreleasePool.h"
#include "core/Director.h"
#include "platform/PropertyList.h"
#include "renderer/Texture2D.h"
#include "scene/AnimationCache.h"
#include "scene/SpriteFrameCache.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Frames read the content scale factor from the Director.
    static e2d::Director* director = e2d::Director::getInstance();
    (void)director;
    static e2d::Texture2D* texture = new e2d::Texture2D();

    e2d::Value value = e2d::readPropertyList(reinterpret_cast<const char*>(data), size, "fuzz");
    if (value.getType() != e2d::Value::Type::MAP)
        return 0;
    e2d::ValueMap& dictionary = value.asValueMap();
    e2d::SpriteFrameCache::getInstance()->addSpriteFramesWithDictionary(dictionary, texture);

    // Sprite sheets named by an animation list are files to open; the input must not choose
    // which files the fuzzer reads.
    auto properties = dictionary.find("properties");
    if (properties != dictionary.end() && properties->second.getType() == e2d::Value::Type::MAP)
        properties->second.asValueMap().erase("spritesheets");
    e2d::AnimationCache::getInstance()->addAnimationsWithDictionary(dictionary, "fuzz.plist");

    e2d::AnimationCache::destroyInstance();
    e2d::SpriteFrameCache::destroyInstance();
    e2d::PoolManager::getInstance()->getCurrentPool()->clear();
    return 0;
}
