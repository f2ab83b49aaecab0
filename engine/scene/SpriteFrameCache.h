#pragma once

#include "core/Map.h"
#include "core/Ref.h"
#include "core/Value.h"
#include "scene/SpriteFrame.h"

#include <string>
#include <unordered_set>

namespace e2d {

class Texture2D;

// The engine-wide table from frame names to sprite frames (retained), filled from sprite-atlas
// property lists, with a table of alias names. The frame loaded first under a name stays; each
// list name is read once. Lives until the Director's reset destroys it. Main thread only.
class SpriteFrameCache : public Ref
{
public:
    static SpriteFrameCache* getInstance();
    static void destroyInstance();

    ~SpriteFrameCache() override;

    // Loads the frames of an atlas list and its texture; a list already loaded under this name
    // is not read again. A missing list or texture is logged and adds nothing.
    void addSpriteFramesWithFile(const std::string& plist);
    // Adds the frames of an already read list for the texture.
    void addSpriteFramesWithDictionary(const ValueMap& dictionary, Texture2D* texture);
    // Stores the frame under the name, replacing any frame there.
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    // The frame, or the frame an alias names; null when neither exists.
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;

    bool isLoaded(const std::string& plist) const { return loadedFileNames_.count(plist) != 0; }

    SpriteFrameCache(const SpriteFrameCache&) = delete;
    SpriteFrameCache& operator=(const SpriteFrameCache&) = delete;

private:
    SpriteFrameCache();

    // source names the list in log lines.
    void addFramesFromDictionary(const ValueMap& dictionary, Texture2D* texture, const std::string& source);

    Map<std::string, SpriteFrame*> spriteFrames_; // retained
    ValueMap aliases_;                            // alias name -> frame name
    std::unordered_set<std::string> loadedFileNames_;
};

} // namespace e2d
