#pragma once

#include "renderer/BlendFunc.h"

namespace e2d {

// A node whose drawing blends with a settable blend function.
class BlendProtocol
{
public:
    virtual ~BlendProtocol() = default;

    virtual void setBlendFunc(const BlendFunc& blendFunc) = 0;
    virtual const BlendFunc& getBlendFunc() const = 0;
};

} // namespace e2d
