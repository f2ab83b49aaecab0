#pragma once

// Shadows of GL binding state, so redundant glUseProgram, glBindTexture, glActiveTexture,
// glBlendFunc, vertex-attribute and vertex-array-object calls never reach the driver.
// Main thread only. Valid only while nobody calls GL behind its back: code that does must call
// invalidateStateCache.

namespace e2d::GLStateCache {

// Number of texture units the cache tracks (units 0 to 15).
constexpr int kMaxTextureUnits = 16;

void invalidateStateCache();

void useProgram(unsigned program);
// Forgets the program when it is current, then deletes it.
void deleteProgram(unsigned program);

// (GL_ONE, GL_ZERO) turns GL blending off; any other pair turns it on with those factors.
void blendFunc(unsigned source, unsigned destination);

void bindTexture(unsigned name);
void bindTextureOnUnit(int unit, unsigned name);
void bindTextureTargetOnUnit(int unit, unsigned name, unsigned target);
// Forgets the name on every unit that has it, then deletes the GL texture.
void deleteTexture(unsigned name);

void bindVAO(unsigned id);
// Bit i set enables vertex attribute array i (0 to 15); binds vertex array object 0 first.
void enableVertexAttribs(unsigned mask);

// Called by the Director after a projection change; nothing to do.
void onProjectionChanged();

} // namespace e2d::GLStateCache
