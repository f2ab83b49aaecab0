/*
 * Keeps GL's blend, culling and depth settings in step with a shared block that records what GL
 * was last told, so that redundant calls can be skipped. Setters only record a value and mark
 * whether it differs from the initial one. bind() sends the recorded values to GL in two steps:
 * resetToDefaults() undoes marked entries the new block does not ask for, then applyOverDefaults()
 * sets those it does. The scheme holds only if code that calls GL directly also updates the
 * default block, as the renderer does.
 */
#include "renderer/RenderState.h"

#include "renderer/GLFunctions.h"
#include "renderer/GLStateCache.h"

#include <new>

namespace e2d {
namespace {

RenderState::StateBlock* gDefaultBlock = nullptr; // retained between initialize and finalize

} // namespace

static_assert(GL_LESS == 0x0201 && GL_ONE == 1 && GL_ZERO == 0 && GL_BACK == 0x0405 && GL_CCW == 0x0901 &&
                  GL_ALWAYS == 0x0207 && GL_KEEP == 0x1E00,
              "the block's initial values are written as numbers so its header needs no GL header");

void RenderState::initialize()
{
    // A second call keeps the existing block, so the retain below happens once for each
    // finalize().
    if (gDefaultBlock)
        return;
    gDefaultBlock = StateBlock::create();
    // create() returns an autoreleased block; this retain keeps it alive past the release pool.
    safeRetain(gDefaultBlock);
}

void RenderState::finalize()
{
    safeReleaseNull(gDefaultBlock);
}

RenderState::StateBlock* RenderState::StateBlock::create()
{
    auto* block = new (std::nothrow) StateBlock();
    if (block)
        block->autorelease();
    return block;
}

RenderState::StateBlock* RenderState::StateBlock::getDefault()
{
    return gDefaultBlock;
}

void RenderState::StateBlock::resetToDefaults(long overrideBits)
{
    StateBlock* d = gDefaultBlock;
    // Nothing to do when every marked entry is also in overrideBits. With marks 0x5 (blend, cull
    // face) and overrideBits 0x1, the union 0x5 differs from 0x1, so the function goes on and
    // resets only the cull face entry.
    if (!d || (overrideBits | d->bits_) == overrideBits)
        return;
    // An entry is due when GL holds a non-default value for it and the caller will not set it
    // itself. Each branch below changes GL, the recorded value and the mark together; leaving one
    // out would make later comparisons wrong.
    auto due = [&](long bit) { return (d->bits_ & bit) && !(overrideBits & bit); };
    if (due(RS_BLEND))
    {
        gl::Enable(GL_BLEND);
        d->blend_ = true;
        d->bits_ &= ~RS_BLEND;
    }
    if (due(RS_BLEND_FUNC))
    {
        // Goes through the state cache, which QuadCommand::applyMaterial() also uses for the blend
        // function.
        GLStateCache::blendFunc(GL_ONE, GL_ZERO);
        d->blendSrc_ = GL_ONE;
        d->blendDst_ = GL_ZERO;
        d->bits_ &= ~RS_BLEND_FUNC;
    }
    if (due(RS_CULL_FACE))
    {
        gl::Disable(GL_CULL_FACE);
        d->cullFace_ = false;
        d->bits_ &= ~RS_CULL_FACE;
    }
    if (due(RS_CULL_FACE_SIDE))
    {
        gl::CullFace(GL_BACK);
        d->cullFaceSide_ = GL_BACK;
        d->bits_ &= ~RS_CULL_FACE_SIDE;
    }
    if (due(RS_FRONT_FACE))
    {
        gl::FrontFace(GL_CCW);
        d->frontFace_ = GL_CCW;
        d->bits_ &= ~RS_FRONT_FACE;
    }
    if (due(RS_DEPTH_TEST))
    {
        gl::Enable(GL_DEPTH_TEST);
        d->depthTest_ = true;
        d->bits_ &= ~RS_DEPTH_TEST;
    }
    if (due(RS_DEPTH_WRITE))
    {
        gl::DepthMask(GL_FALSE);
        d->depthWrite_ = false;
        d->bits_ &= ~RS_DEPTH_WRITE;
    }
    if (due(RS_DEPTH_FUNC))
    {
        gl::DepthFunc(GL_LESS);
        d->depthFunction_ = GL_LESS;
        d->bits_ &= ~RS_DEPTH_FUNC;
    }
}

void RenderState::StateBlock::applyOverDefaults()
{
    StateBlock* d = gDefaultBlock;
    // The default block is the record compared against, so applying it to itself would find no
    // differences.
    if (!d || d == this)
        return;
    // An entry needs both its mark and a value different from the recorded one. Unmarked entries
    // hold defaults and are left to resetToDefaults().
    if ((bits_ & RS_BLEND) && blend_ != d->blend_)
    {
        gl::setCapability(GL_BLEND, blend_);
        d->blend_ = blend_;
    }
    if ((bits_ & RS_BLEND_FUNC) && (blendSrc_ != d->blendSrc_ || blendDst_ != d->blendDst_))
    {
        GLStateCache::blendFunc(blendSrc_, blendDst_);
        d->blendSrc_ = blendSrc_;
        d->blendDst_ = blendDst_;
    }
    if ((bits_ & RS_CULL_FACE) && cullFace_ != d->cullFace_)
    {
        gl::setCapability(GL_CULL_FACE, cullFace_);
        d->cullFace_ = cullFace_;
    }
    if ((bits_ & RS_CULL_FACE_SIDE) && cullFaceSide_ != d->cullFaceSide_)
    {
        gl::CullFace(cullFaceSide_);
        d->cullFaceSide_ = cullFaceSide_;
    }
    if ((bits_ & RS_FRONT_FACE) && frontFace_ != d->frontFace_)
    {
        gl::FrontFace(frontFace_);
        d->frontFace_ = frontFace_;
    }
    if ((bits_ & RS_DEPTH_TEST) && depthTest_ != d->depthTest_)
    {
        gl::setCapability(GL_DEPTH_TEST, depthTest_);
        d->depthTest_ = depthTest_;
    }
    if ((bits_ & RS_DEPTH_WRITE) && depthWrite_ != d->depthWrite_)
    {
        gl::DepthMask(depthWrite_ ? GL_TRUE : GL_FALSE);
        d->depthWrite_ = depthWrite_;
    }
    if ((bits_ & RS_DEPTH_FUNC) && depthFunction_ != d->depthFunction_)
    {
        gl::DepthFunc(depthFunction_);
        d->depthFunction_ = depthFunction_;
    }
    // Marks are merged even for entries whose value already matched, so that a later
    // resetToDefaults() knows they are in use.
    d->bits_ |= bits_;
}

void RenderState::StateBlock::bind()
{
    // The reset must come first. It spares the entries in bits_, so a value shared with the
    // previous block is not switched to its default and back.
    resetToDefaults(bits_);
    applyOverDefaults();
}

void RenderState::StateBlock::setBlend(bool enabled)
{
    blend_ = enabled;
    // Blending is on by default here, so it is the disabled state that gets marked; setDepthTest()
    // works the same way, while setCullFace() and setDepthWrite() mark the enabled state.
    if (enabled)
        bits_ &= ~RS_BLEND;
    else
        bits_ |= RS_BLEND;
}

void RenderState::StateBlock::updateBlendFuncBit()
{
    // Source and destination share one mark, so both must be at their defaults to clear it. GL_ONE
    // with GL_ONE sets the mark; changing the destination back to GL_ZERO clears it.
    if (blendSrc_ == GL_ONE && blendDst_ == GL_ZERO)
        bits_ &= ~RS_BLEND_FUNC;
    else
        bits_ |= RS_BLEND_FUNC;
}

void RenderState::StateBlock::setBlendSrc(unsigned factor)
{
    blendSrc_ = factor;
    updateBlendFuncBit();
}

void RenderState::StateBlock::setBlendDst(unsigned factor)
{
    blendDst_ = factor;
    updateBlendFuncBit();
}

void RenderState::StateBlock::setCullFace(bool enabled)
{
    cullFace_ = enabled;
    if (enabled)
        bits_ |= RS_CULL_FACE;
    else
        bits_ &= ~RS_CULL_FACE;
}

void RenderState::StateBlock::setCullFaceSide(unsigned side)
{
    cullFaceSide_ = side;
    if (side == GL_BACK)
        bits_ &= ~RS_CULL_FACE_SIDE;
    else
        bits_ |= RS_CULL_FACE_SIDE;
}

void RenderState::StateBlock::setFrontFace(unsigned winding)
{
    frontFace_ = winding;
    if (winding == GL_CCW)
        bits_ &= ~RS_FRONT_FACE;
    else
        bits_ |= RS_FRONT_FACE;
}

void RenderState::StateBlock::setDepthTest(bool enabled)
{
    depthTest_ = enabled;
    if (enabled)
        bits_ &= ~RS_DEPTH_TEST;
    else
        bits_ |= RS_DEPTH_TEST;
}

void RenderState::StateBlock::setDepthWrite(bool enabled)
{
    depthWrite_ = enabled;
    if (enabled)
        bits_ |= RS_DEPTH_WRITE;
    else
        bits_ &= ~RS_DEPTH_WRITE;
}

void RenderState::StateBlock::setDepthFunction(unsigned function)
{
    depthFunction_ = function;
    if (function == GL_LESS)
        bits_ &= ~RS_DEPTH_FUNC;
    else
        bits_ |= RS_DEPTH_FUNC;
}

} // namespace e2d
