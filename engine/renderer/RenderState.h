#pragma once

#include "core/Ref.h"

namespace e2d {

// Fixed-function state (blend, face culling, depth). The shared default block mirrors what GL
// currently has; other blocks describe what one draw wants on top of the GL defaults.
class RenderState
{
public:
    // Creates and retains the shared default block (the Director's initialisation).
    static void initialize();
    // Releases it (the Director's reset).
    static void finalize();

    class StateBlock : public Ref
    {
    public:
        // Bits marking entries whose value differs from the GL default.
        enum Bits : long
        {
            RS_BLEND = 0x1,
            RS_BLEND_FUNC = 0x2,
            RS_CULL_FACE = 0x4,
            RS_DEPTH_TEST = 0x8,
            RS_DEPTH_WRITE = 0x10,
            RS_DEPTH_FUNC = 0x20,
            RS_CULL_FACE_SIDE = 0x40,
            RS_FRONT_FACE = 0x800,
        };

        // A new, autoreleased block with the initial values; null when allocation fails.
        static StateBlock* create();
        // The shared default block; null outside initialize/finalize.
        static StateBlock* getDefault();

        // Resets to GL defaults every entry marked in the default block and not in `overrideBits`.
        static void resetToDefaults(long overrideBits);
        // Applies this block's marked entries that differ from the default block.
        void applyOverDefaults();
        void bind();

        void setBlend(bool enabled);
        void setBlendSrc(unsigned factor);
        void setBlendDst(unsigned factor);
        void setCullFace(bool enabled);
        void setCullFaceSide(unsigned side);
        void setFrontFace(unsigned winding);
        void setDepthTest(bool enabled);
        void setDepthWrite(bool enabled);
        void setDepthFunction(unsigned function);

        bool isBlend() const { return blend_; }
        unsigned getBlendSrc() const { return blendSrc_; }
        unsigned getBlendDst() const { return blendDst_; }
        bool isCullFace() const { return cullFace_; }
        unsigned getCullFaceSide() const { return cullFaceSide_; }
        unsigned getFrontFace() const { return frontFace_; }
        bool isDepthTest() const { return depthTest_; }
        bool isDepthWrite() const { return depthWrite_; }
        unsigned getDepthFunction() const { return depthFunction_; }
        long getBits() const { return bits_; }

    private:
        void updateBlendFuncBit();

        bool cullFace_ = false;
        bool depthTest_ = true;
        bool depthWrite_ = false;
        unsigned depthFunction_ = 0x0201; // GL_LESS
        bool blend_ = true;
        unsigned blendSrc_ = 1;          // GL_ONE
        unsigned blendDst_ = 0;          // GL_ZERO
        unsigned cullFaceSide_ = 0x0405; // GL_BACK
        unsigned frontFace_ = 0x0901;    // GL_CCW
        // The stencil entries are part of the block but never applied.
        [[maybe_unused]] bool stencilTest_ = false;
        [[maybe_unused]] uint32_t stencilWriteMask_ = 0xFFFFFFFF;
        [[maybe_unused]] unsigned stencilFunction_ = 0x0207; // GL_ALWAYS
        [[maybe_unused]] int stencilReference_ = 0;
        [[maybe_unused]] uint32_t stencilFunctionMask_ = 0xFFFFFFFF;
        [[maybe_unused]] unsigned stencilFail_ = 0x1E00; // GL_KEEP
        [[maybe_unused]] unsigned depthFail_ = 0x1E00;
        [[maybe_unused]] unsigned depthPass_ = 0x1E00;
        long bits_ = 0;
    };
};

} // namespace e2d
