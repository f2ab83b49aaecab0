#pragma once

#include "core/Ref.h"

#include <string>
#include <unordered_map>
#include <vector>

class CDSoundEngine;

// Hands out the engine's buffer ids per file path, loading each file once. Ids given back are
// reused last-in first-out. Main thread only.
class CDBufferManager : public e2d::Ref
{
public:
    explicit CDBufferManager(CDSoundEngine* soundEngine);

    // The file's buffer id, loading it when `create` is set; -1 when it is not loaded.
    int bufferForFile(const std::string& filePath, bool create);
    void releaseBufferForFile(const std::string& filePath);

private:
    std::unordered_map<std::string, int> loadedBuffers_;
    std::vector<int> freedBuffers_;
    CDSoundEngine* soundEngine_ = nullptr; // not retained; outlives the manager
    int nextBufferId_ = 0;
};
