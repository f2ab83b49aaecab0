#pragma once

#include "math/Rect.h"
#include "renderer/TrianglesCommand.h"

#include <cstdint>
#include <string>

namespace e2d {

struct ColorTexQuad;
struct ColorTexVertex;

// The mesh a sprite draws: vertices and 16-bit indices, either owned (copied from another
// mesh) or pointing at a sprite's quad and the shared quad index list.
class PolygonInfo
{
public:
    // Two triangles over a quad's vertex order: 0, 1, 2 and 3, 2, 1.
    static const unsigned short kQuadIndices[6];

    PolygonInfo() = default;
    PolygonInfo(const PolygonInfo& other);
    PolygonInfo& operator=(const PolygonInfo& other);
    ~PolygonInfo();

    // Points at the quad (not owned) and the shared index list.
    void setQuad(ColorTexQuad* quad);
    // Frees the arrays when owned.
    void releaseVertsAndIndices();

    TrianglesCommand::Triangles getTriangles() const;

    Rect rect; // pixels
    std::string filename;
    ColorTexVertex* verts = nullptr;
    unsigned short* indices = nullptr;
    int64_t vertCount = 0;
    int64_t indexCount = 0;
    bool ownsArrays = true;

private:
    void copyFrom(const PolygonInfo& other);
};

} // namespace e2d
