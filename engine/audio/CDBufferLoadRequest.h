#pragma once

#include "core/Ref.h"

#include <string>

// One buffer to load asynchronously: the file and the buffer id chosen by the caller.
class CDBufferLoadRequest : public e2d::Ref
{
public:
    CDBufferLoadRequest(int soundId, const std::string& filePath) : filePath_(filePath), soundId_(soundId) {}

    const std::string& filePath() const { return filePath_; }
    int soundId() const { return soundId_; }

private:
    std::string filePath_;
    int soundId_ = 0;
};
