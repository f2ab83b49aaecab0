#pragma once

#include "core/Map.h"
#include "core/Ref.h"
#include "core/Value.h"
#include "scene/Animation.h"

#include <string>

namespace e2d {

// Named animations (retained), filled in code or from animation property lists. Lives until the
// Director's reset destroys it. Main thread only.
class AnimationCache : public Ref
{
public:
    static AnimationCache* getInstance();
    static void destroyInstance();

    ~AnimationCache() override;

    // Replaces any animation under the name.
    void addAnimation(Animation* animation, const std::string& name);
    // Null when absent.
    Animation* getAnimation(const std::string& name) const;

    // Reads an animation list; a missing list is logged and adds nothing.
    void addAnimationsWithFile(const std::string& plist);
    // plist names the list the sprite sheets are relative to.
    void addAnimationsWithDictionary(const ValueMap& dictionary, const std::string& plist);

    AnimationCache(const AnimationCache&) = delete;
    AnimationCache& operator=(const AnimationCache&) = delete;

private:
    AnimationCache() = default;

    void parseVersion1(const ValueMap& animations, const std::string& plist);
    void parseVersion2(const ValueMap& animations, const std::string& plist);

    Map<std::string, Animation*> animations_; // retained
};

} // namespace e2d
