/*
 * Keeps a shadow copy of GL binding state in file-level variables and calls GL only when a request
 * differs from it. Each setter compares first, returns on a match, and otherwise records the new
 * value and issues the call. The texture functions funnel into bindTextureTargetOnUnit, and
 * enableVertexAttribs goes through bindVAO. Deleting a program or texture clears matching shadows,
 * and invalidateStateCache clears the recorded bindings so that the next requests reach GL again.
 */
#include "renderer/GLStateCache.h"

#include "core/Configuration.h"
#include "core/Director.h"
#include "renderer/GLFunctions.h"
#include "renderer/RenderState.h"

namespace e2d::GLStateCache {
namespace {

constexpr int kMaxVertexAttributes = 16;

// Here and below, -1 means unknown. Zero could not serve, because 0 is itself a valid request
// (nothing bound) and would be skipped as redundant.
int gCurrentProgram = -1;
int gBoundTextures[kMaxTextureUnits] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
int gBlendSource = -1;
int gBlendDestination = -1;
GLenum gActiveTextureUnit = GL_TEXTURE0;
unsigned gEnabledAttributes = 0;
unsigned gBoundVertexArray = 0;

// The loaded entries are checked too, so a context that lists the extension without exporting
// it never calls through a null pointer.
bool supportsVertexArrayObjects()
{
    return Configuration::getInstance()->supportsVertexArrayObject() && glVertexArrayObjectsLoaded();
}

bool validUnit(int unit)
{
    return unit >= 0 && unit < kMaxTextureUnits;
}

} // namespace

void invalidateStateCache()
{
    Director::getInstance()->resetMatrixStack();
    gEnabledAttributes = 0;
    gCurrentProgram = -1;
    for (int& name : gBoundTextures)
        name = -1;
    gBlendSource = -1;
    gBlendDestination = -1;
    gBoundVertexArray = 0;
}

void useProgram(unsigned program)
{
    if (static_cast<int>(program) == gCurrentProgram)
        return;
    gCurrentProgram = static_cast<int>(program);
    gl::UseProgram(program);
}

void deleteProgram(unsigned program)
{
    // GL may hand a deleted name out again. With the old value still recorded, useProgram on the
    // new program would look redundant and be skipped.
    if (static_cast<int>(program) == gCurrentProgram)
        gCurrentProgram = -1;
    gl::DeleteProgram(program);
}

void blendFunc(unsigned source, unsigned destination)
{
    if (static_cast<int>(source) == gBlendSource && static_cast<int>(destination) == gBlendDestination)
        return;
    gBlendSource = static_cast<int>(source);
    gBlendDestination = static_cast<int>(destination);
    RenderState::StateBlock* defaults = RenderState::StateBlock::getDefault();
    if (source == GL_ONE && destination == GL_ZERO)
    {
        gl::Disable(GL_BLEND);
        if (defaults)
            defaults->setBlend(false);
    }
    else
    {
        gl::Enable(GL_BLEND);
        gl::BlendFunc(source, destination);
        if (defaults)
        {
            defaults->setBlend(true);
            defaults->setBlendSrc(source);
            defaults->setBlendDst(destination);
        }
    }
}

void bindTexture(unsigned name)
{
    bindTextureOnUnit(0, name);
}

void bindTextureOnUnit(int unit, unsigned name)
{
    bindTextureTargetOnUnit(unit, name, GL_TEXTURE_2D);
}

void bindTextureTargetOnUnit(int unit, unsigned name, unsigned target)
{
    // Units outside the tracked range are a caller bug; binding there untracked would poison
    // the cache for unit 0's neighbours.
    if (!validUnit(unit))
        return;
    if (gBoundTextures[unit] == static_cast<int>(name))
        return;
    gBoundTextures[unit] = static_cast<int>(name);
    // The unit enums are consecutive, so unit 3 gives GL_TEXTURE3. The switch must come before the
    // bind, which acts on the active unit.
    const GLenum wanted = GL_TEXTURE0 + static_cast<GLenum>(unit);
    if (gActiveTextureUnit != wanted)
    {
        gActiveTextureUnit = wanted;
        gl::ActiveTexture(wanted);
    }
    gl::BindTexture(target, name);
}

void deleteTexture(unsigned name)
{
    for (int& bound : gBoundTextures)
    {
        if (bound == static_cast<int>(name))
            bound = -1;
    }
    gl::DeleteTextures(1, &name);
}

void bindVAO(unsigned id)
{
    if (!supportsVertexArrayObjects() || id == gBoundVertexArray)
        return;
    gBoundVertexArray = id;
    gl::BindVertexArrayOES(id);
}

void enableVertexAttribs(unsigned mask)
{
    // Enable flags belong to the bound vertex array object, so gEnabledAttributes describes object
    // 0 and must be compared and changed with that object bound.
    bindVAO(0);
    for (int i = 0; i < kMaxVertexAttributes; ++i)
    {
        const unsigned bit = 1u << i;
        const bool wanted = (mask & bit) != 0;
        // Only differing bits cause a call: going from 0b0011 to 0b0101 leaves array 0 alone,
        // disables array 1 and enables array 2.
        if (wanted == ((gEnabledAttributes & bit) != 0))
            continue;
        if (wanted)
            gl::EnableVertexAttribArray(static_cast<GLuint>(i));
        else
            gl::DisableVertexAttribArray(static_cast<GLuint>(i));
    }
    gEnabledAttributes = mask;
}

void onProjectionChanged() {}

} // namespace e2d::GLStateCache
