/*
 * Keeps an array of textured quads in memory and draws ranges of it as indexed triangles from a GL
 * vertex buffer. Edits change the array and set dirty_; drawRange copies the quads in use to the
 * vertex buffer when the flag is set, then clears it. The index buffer depends on the capacity
 * alone, so it is rewritten when the capacity changes, not when quads do. initWithTexture has to
 * succeed before quads are edited or drawn, and it picks the vertex array object path or the plain
 * buffer path that setupBuffers and drawRange then follow.
 */
#include "renderer/TextureAtlas.h"

#include "core/Configuration.h"
#include "core/Director.h"
#include "core/Log.h"
#include "renderer/GLFunctions.h"
#include "renderer/GLStateCache.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "renderer/VertexLayout.h"

#include <algorithm>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace e2d {
namespace {

constexpr size_t kQuadBytes = sizeof(ColorTexQuad);
// Two triangles of three 16-bit indices make 12 bytes per quad.
constexpr size_t kQuadIndexBytes = 6 * sizeof(uint16_t);

} // namespace

TextureAtlas::~TextureAtlas()
{
    freeArrays();
    if (buffersVBO_[0] || buffersVBO_[1])
        gl::DeleteBuffers(2, buffersVBO_);
    if (vao_)
    {
        // Binding 0 after the delete leaves no deleted name as the current vertex array.
        gl::DeleteVertexArraysOES(1, &vao_);
        GLStateCache::bindVAO(0);
    }
    safeReleaseNull(texture_);
}

void TextureAtlas::freeArrays()
{
    std::free(quads_);
    std::free(indices_);
    quads_ = nullptr;
    indices_ = nullptr;
}

bool TextureAtlas::initWithTexture(Texture2D* texture, int64_t capacity)
{
    // Checked before any member changes, so a refused capacity leaves the atlas as it was.
    if (capacity < 0 || capacity > kMaxCapacity)
    {
        log("TextureAtlas: capacity %lld is outside 0 to %lld", static_cast<long long>(capacity),
            static_cast<long long>(kMaxCapacity));
        return false;
    }
    totalQuads_ = 0;
    capacity_ = capacity;
    setTexture(texture);

    freeArrays();
    // One slot more than asked for: calloc of zero bytes may return null, which would make a
    // capacity of 0 look like a failed allocation.
    quads_ = static_cast<ColorTexQuad*>(std::calloc(size_t(capacity) + 1, kQuadBytes));
    indices_ = static_cast<uint16_t*>(std::calloc(size_t(capacity) + 1, kQuadIndexBytes));
    if (!quads_ || !indices_)
    {
        log("TextureAtlas: out of memory for %lld quads", static_cast<long long>(capacity));
        freeArrays();
        // With the capacity at 0, updateQuad and insertQuad refuse every index instead of writing
        // through the null array.
        safeReleaseNull(texture_);
        capacity_ = 0;
        return false;
    }
    fillIndices();
    // Needs both the reported support and the loaded entry points. Has to be settled before
    // setupBuffers, which creates vao_ only on this path.
    usesVertexArrays_ = Configuration::getInstance()->supportsVertexArrayObject() && glVertexArrayObjectsLoaded();
    setupBuffers();
    dirty_ = true;
    return true;
}

void TextureAtlas::setTexture(Texture2D* texture)
{
    if (texture == texture_)
        return;
    // Retained before the old texture is released, so that release cannot destroy the new one.
    safeRetain(texture);
    safeRelease(texture_);
    texture_ = texture;
}

// The caller may write through the pointer unseen, so the array counts as changed at once. Fetch
// it again after a draw, which clears the flag, and after resizeCapacity, which may move the
// array.
ColorTexQuad* TextureAtlas::getQuads()
{
    dirty_ = true;
    return quads_;
}

// Writes the triangles (0, 1, 2) and (3, 2, 1) relative to each quad's first vertex; quad 1 gets
// 4, 5, 6, 7, 6, 5. At kMaxCapacity the last quad is 16383, whose vertices 65532 to 65535 still
// fit 16 bits.
void TextureAtlas::fillIndices()
{
    for (int64_t i = 0; i < capacity_; ++i)
    {
        const auto base = static_cast<uint16_t>(i * 4);
        uint16_t* out = indices_ + i * 6;
        out[0] = base;
        out[1] = uint16_t(base + 1);
        out[2] = uint16_t(base + 2);
        out[3] = uint16_t(base + 3);
        out[4] = uint16_t(base + 2);
        out[5] = uint16_t(base + 1);
    }
}

void TextureAtlas::setupBuffers()
{
    if (usesVertexArrays_)
    {
        gl::GenVertexArraysOES(1, &vao_);
        // From here the vertex array object records the enabled attributes, their pointers and the
        // index buffer binding, so drawRange needs to bind only vao_.
        GLStateCache::bindVAO(vao_);
        gl::GenBuffers(2, buffersVBO_);
        gl::BindBuffer(GL_ARRAY_BUFFER, buffersVBO_[0]);
        gl::BufferData(GL_ARRAY_BUFFER, GLsizeiptr(capacity_ * kQuadBytes), quads_, GL_DYNAMIC_DRAW);
        gl::EnableVertexAttribArray(0);
        gl::EnableVertexAttribArray(1);
        gl::EnableVertexAttribArray(2);
        // Each attribute pointer captures the buffer bound to GL_ARRAY_BUFFER at this moment, so
        // the vertex buffer must already be bound.
        setColorTexVertexAttribPointers();
        gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffersVBO_[1]);
        gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(capacity_ * kQuadIndexBytes), indices_, GL_STATIC_DRAW);
        // The vertex array object first, so it keeps its index buffer.
        GLStateCache::bindVAO(0);
        gl::BindBuffer(GL_ARRAY_BUFFER, 0);
        gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        return;
    }
    GLStateCache::bindVAO(0);
    gl::GenBuffers(2, buffersVBO_);
    uploadBuffers();
}

void TextureAtlas::uploadBuffers()
{
    // The index buffer binding belongs to the bound vertex array object. With 0 bound, the binds
    // below cannot alter the one recorded in vao_ or in another object. The buffer names stay the
    // same, so vao_ remains valid after a resize.
    GLStateCache::bindVAO(0);
    gl::BindBuffer(GL_ARRAY_BUFFER, buffersVBO_[0]);
    gl::BufferData(GL_ARRAY_BUFFER, GLsizeiptr(capacity_ * kQuadBytes), quads_, GL_DYNAMIC_DRAW);
    gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffersVBO_[1]);
    gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(capacity_ * kQuadIndexBytes), indices_, GL_STATIC_DRAW);
    gl::BindBuffer(GL_ARRAY_BUFFER, 0);
    gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

void TextureAtlas::updateQuad(const ColorTexQuad* quad, int64_t index)
{
    if (!quad || index < 0 || index >= capacity_)
    {
        log("TextureAtlas: updateQuad: index %lld outside the capacity %lld", static_cast<long long>(index),
            static_cast<long long>(capacity_));
        return;
    }
    // Writing past the end extends the count: with 2 quads in use, index 5 makes it 6, and slots 2
    // to 4 are drawn with whatever they hold.
    totalQuads_ = std::max(totalQuads_, index + 1);
    quads_[index] = *quad;
    dirty_ = true;
}

// Shifts the quads from index on up by one slot. An index equal to the count appends; a full atlas
// refuses, as it does not grow by itself.
void TextureAtlas::insertQuad(const ColorTexQuad* quad, int64_t index)
{
    if (!quad || index < 0 || index > totalQuads_ || totalQuads_ >= capacity_)
    {
        log("TextureAtlas: insertQuad: index %lld with %lld of %lld quads used", static_cast<long long>(index),
            static_cast<long long>(totalQuads_), static_cast<long long>(capacity_));
        return;
    }
    const int64_t moved = totalQuads_ - index;
    ++totalQuads_;
    // Source and target overlap, so the copy runs from the back. With 3 quads and index 1, slots 1
    // and 2 move to 2 and 3.
    if (moved > 0)
        std::move_backward(quads_ + index, quads_ + index + moved, quads_ + index + moved + 1);
    quads_[index] = *quad;
    dirty_ = true;
}

void TextureAtlas::removeQuad(int64_t index)
{
    if (index < 0 || index >= totalQuads_)
    {
        log("TextureAtlas: removeQuad: index %lld outside the %lld quads", static_cast<long long>(index),
            static_cast<long long>(totalQuads_));
        return;
    }
    // Closes the gap and keeps the draw order: removing index 1 of 4 moves slots 2 and 3 to 1 and
    // 2. The old last slot keeps its bytes but falls outside the count.
    const int64_t moved = totalQuads_ - index - 1;
    if (moved > 0)
        std::move(quads_ + index + 1, quads_ + index + 1 + moved, quads_ + index);
    --totalQuads_;
    dirty_ = true;
}

// A negative amount shrinks the count. Neither the slots nor dirty_ change here; getQuads sets the
// flag for callers that write the slots.
void TextureAtlas::growTotalQuads(int64_t amount)
{
    // The total never passes the capacity: drawing would read past the quads.
    totalQuads_ = std::min(std::max<int64_t>(totalQuads_ + amount, 0), capacity_);
}

bool TextureAtlas::resizeCapacity(int64_t newCapacity)
{
    if (newCapacity == capacity_)
        return true;
    if (newCapacity < 0 || newCapacity > kMaxCapacity)
    {
        log("TextureAtlas: capacity %lld is outside 0 to %lld", static_cast<long long>(newCapacity),
            static_cast<long long>(kMaxCapacity));
        return false;
    }
    const int64_t oldCapacity = capacity_;
    // Shrinking drops the quads at the end: 10 in use cut to a capacity of 4 leaves the first 4.
    totalQuads_ = std::min(totalQuads_, newCapacity);
    capacity_ = newCapacity;

    auto* quads = static_cast<ColorTexQuad*>(std::realloc(quads_, size_t(newCapacity + 1) * kQuadBytes));
    // On failure realloc leaves the old block allocated, so the member keeps it and freeArrays can
    // release it below.
    if (quads)
        quads_ = quads;
    auto* indices = static_cast<uint16_t*>(std::realloc(indices_, size_t(newCapacity + 1) * kQuadIndexBytes));
    if (indices)
        indices_ = indices;
    if (!quads || !indices)
    {
        log("TextureAtlas: out of memory resizing to %lld quads", static_cast<long long>(newCapacity));
        freeArrays();
        totalQuads_ = 0;
        capacity_ = 0;
        return false;
    }
    // realloc leaves added memory uninitialized, so new slots are cleared to match the zeroed ones
    // from initWithTexture.
    for (int64_t i = oldCapacity; i < newCapacity; ++i)
        quads_[i] = ColorTexQuad{};
    fillIndices();
    uploadBuffers();
    dirty_ = true;
    return true;
}

void TextureAtlas::drawRange(int64_t count, int64_t start)
{
    if (count <= 0)
        return;
    if (start < 0 || start + count > totalQuads_)
    {
        log("TextureAtlas: drawRange: %lld quads from %lld outside the %lld in use", static_cast<long long>(count),
            static_cast<long long>(start), static_cast<long long>(totalQuads_));
        return;
    }
    GLStateCache::bindTexture(texture_ ? texture_->getName() : 0);
    // With an index buffer bound, this argument is a byte offset and not an address: start 3 gives
    // 36.
    const void* firstIndex = reinterpret_cast<const void*>(size_t(start) * kQuadIndexBytes);
    if (usesVertexArrays_)
    {
        if (dirty_)
        {
            // GL_ARRAY_BUFFER is not part of the vertex array object's state, so the upload can
            // happen before vao_ is bound.
            gl::BindBuffer(GL_ARRAY_BUFFER, buffersVBO_[0]);
            // Fresh storage first, so the driver need not wait for the previous frame's draw.
            gl::BufferData(GL_ARRAY_BUFFER, GLsizeiptr(capacity_ * kQuadBytes), nullptr, GL_DYNAMIC_DRAW);
            void* mapped = gl::MapBufferOES(GL_ARRAY_BUFFER, GL_WRITE_ONLY_OES);
            if (mapped)
            {
                std::memcpy(mapped, quads_, size_t(totalQuads_) * kQuadBytes);
                gl::UnmapBufferOES(GL_ARRAY_BUFFER);
                dirty_ = false;
            }
            else
            {
                // Mapping can fail and return null; the same quads are then copied into the fresh
                // storage by GL.
                gl::BufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(totalQuads_ * kQuadBytes), quads_);
                dirty_ = false;
            }
            gl::BindBuffer(GL_ARRAY_BUFFER, 0);
        }
        GLStateCache::bindVAO(vao_);
        gl::DrawElements(GL_TRIANGLES, GLsizei(count * 6), GL_UNSIGNED_SHORT, firstIndex);
        GLStateCache::bindVAO(0);
    }
    else
    {
        gl::BindBuffer(GL_ARRAY_BUFFER, buffersVBO_[0]);
        if (dirty_)
        {
            gl::BufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(totalQuads_ * kQuadBytes), quads_);
            dirty_ = false;
        }
        // Bits 0, 1 and 2 stand for the three attributes that setupBuffers enables on the other
        // path. The pointers are set for each draw because no vertex array object keeps them here.
        GLStateCache::enableVertexAttribs(0x7);
        setColorTexVertexAttribPointers();
        gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffersVBO_[1]);
        gl::DrawElements(GL_TRIANGLES, GLsizei(count * 6), GL_UNSIGNED_SHORT, firstIndex);
        gl::BindBuffer(GL_ARRAY_BUFFER, 0);
        gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
    if (Renderer* renderer = Director::getInstance()->getRenderer())
    {
        renderer->addDrawnBatches(1);
        renderer->addDrawnVertices(unsigned(count * 6));
    }
}

std::string TextureAtlas::getDescription() const
{
    char text[64];
    std::snprintf(text, sizeof(text), "<TextureAtlas | totalQuads = %d>", static_cast<int>(totalQuads_));
    return text;
}

} // namespace e2d
