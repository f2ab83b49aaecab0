#pragma once

#include <cstdint>

namespace e2d {

class Mat4;

// A record a node hands to the renderer during its visit: what to draw at which global z.
// Owned by the node; the renderer only points at it until the end of the frame.
class RenderCommand
{
public:
    enum class Type
    {
        UNKNOWN_COMMAND = 0,
        QUAD_COMMAND = 1,
        CUSTOM_COMMAND = 2,
        BATCH_COMMAND = 3,
        GROUP_COMMAND = 4,
        MESH_COMMAND = 5,      // reserved
        PRIMITIVE_COMMAND = 6, // reserved
        TRIANGLES_COMMAND = 7,
    };

    // The node flag that marks a node drawn as 3D.
    static constexpr uint32_t kFlagsRenderAs3D = 8;

    virtual ~RenderCommand();

    void init(float globalZOrder, const Mat4& modelViewTransform, uint32_t flags);

    Type getType() const { return type_; }
    float getGlobalOrder() const { return globalOrder_; }
    bool isTransparent() const { return transparent_; }
    void setTransparent(bool transparent) { transparent_ = transparent; }
    bool isSkipBatching() const { return skipBatching_; }
    void setSkipBatching(bool skip) { skipBatching_ = skip; }
    bool is3D() const { return is3D_; }
    void set3D(bool value) { is3D_ = value; }
    float getDepth() const { return depth_; }

protected:
    RenderCommand() = default;

    Type type_ = Type::UNKNOWN_COMMAND;
    float globalOrder_ = 0.0f;
    bool transparent_ = true;
    bool skipBatching_ = false;
    bool is3D_ = false;
    float depth_ = 0.0f;
};

} // namespace e2d
