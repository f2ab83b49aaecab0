/*
 * Lets a sprite mesh be copied and destroyed safely whether or not it owns its arrays. A copy gets
 * arrays of its own even when the source only points at a sprite's quad, so it can outlive that
 * quad. ownsArrays decides whether a release frees anything, so the old arrays must be released
 * before the flag changes.
 */
#include "scene/PolygonInfo.h"

#include "core/Log.h"
#include "renderer/ColorTexVertex.h"

#include <algorithm>

#include <new>

namespace e2d {

const unsigned short PolygonInfo::kQuadIndices[6] = {0, 1, 2, 3, 2, 1};

PolygonInfo::PolygonInfo(const PolygonInfo& other)
{
    copyFrom(other);
}

PolygonInfo& PolygonInfo::operator=(const PolygonInfo& other)
{
    // Without this test, self-assignment would free the arrays it is about to copy.
    if (this != &other)
    {
        releaseVertsAndIndices();
        copyFrom(other);
    }
    return *this;
}

PolygonInfo::~PolygonInfo()
{
    releaseVertsAndIndices();
}

void PolygonInfo::copyFrom(const PolygonInfo& other)
{
    filename = other.filename;
    rect = other.rect;
    ownsArrays = true;
    verts = nullptr;
    indices = nullptr;
    vertCount = 0;
    indexCount = 0;
    // A negative count copies as zero. new[] of zero elements still returns a non-null pointer, so
    // an empty mesh is not mistaken for a failed allocation.
    const int64_t vertTotal = std::max<int64_t>(other.vertCount, 0);
    const int64_t indexTotal = std::max<int64_t>(other.indexCount, 0);
    verts = new (std::nothrow) ColorTexVertex[static_cast<size_t>(vertTotal)];
    indices = new (std::nothrow) unsigned short[static_cast<size_t>(indexTotal)];
    if (!verts || !indices)
    {
        log("PolygonInfo: out of memory copying %lld vertices", static_cast<long long>(vertTotal));
        releaseVertsAndIndices();
        return;
    }
    if (other.verts)
        std::copy(other.verts, other.verts + vertTotal, verts);
    if (other.indices)
        std::copy(other.indices, other.indices + indexTotal, indices);
    vertCount = vertTotal;
    indexCount = indexTotal;
}

void PolygonInfo::setQuad(ColorTexQuad* quad)
{
    releaseVertsAndIndices();
    ownsArrays = false;
    // NOTE: the shared list is never written through this pointer; the command only reads it.
    indices = const_cast<unsigned short*>(kQuadIndices);
    vertCount = 4;
    indexCount = 6;
    // Reads the quad as four consecutive vertices, so its layout must match an array of four.
    verts = reinterpret_cast<ColorTexVertex*>(quad);
}

void PolygonInfo::releaseVertsAndIndices()
{
    // Borrowed pointers stay set.
    if (!ownsArrays)
        return;
    delete[] verts;
    delete[] indices;
    verts = nullptr;
    indices = nullptr;
}

TrianglesCommand::Triangles PolygonInfo::getTriangles() const
{
    TrianglesCommand::Triangles triangles;
    triangles.verts = verts;
    triangles.indices = indices;
    triangles.vertCount = vertCount;
    triangles.indexCount = indexCount;
    return triangles;
}

} // namespace e2d
