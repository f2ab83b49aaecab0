#pragma once

#include "core/Ref.h"
#include "renderer/ColorTexVertex.h"

#include <cstdint>
#include <string>

namespace e2d {

class Texture2D;

// Many quads of one texture in a CPU array mirrored into a GL vertex buffer, drawn with one
// draw call. Quads are edited in place by index; the GL copy is refreshed at the next draw.
// Retains its texture. Main thread only.
class TextureAtlas : public Ref
{
public:
    // 16-bit indices address at most this many quads.
    static constexpr int64_t kMaxCapacity = 65536 / 4;

    TextureAtlas() = default;
    ~TextureAtlas() override;
    TextureAtlas(const TextureAtlas&) = delete;
    TextureAtlas& operator=(const TextureAtlas&) = delete;

    [[nodiscard]] bool initWithTexture(Texture2D* texture, int64_t capacity);

    int64_t getTotalQuads() const { return totalQuads_; }
    int64_t getCapacity() const { return capacity_; }
    Texture2D* getTexture() const { return texture_; }
    void setTexture(Texture2D* texture);
    // The quads for writing; marks the atlas dirty.
    ColorTexQuad* getQuads();

    // Index arguments outside the atlas are refused with a log line.
    void updateQuad(const ColorTexQuad* quad, int64_t index);
    void insertQuad(const ColorTexQuad* quad, int64_t index);
    void removeQuad(int64_t index);
    void clearQuads() { totalQuads_ = 0; }
    void growTotalQuads(int64_t amount);
    // False, leaving an empty atlas, when memory runs out.
    [[nodiscard]] bool resizeCapacity(int64_t newCapacity);

    void drawAll() { drawRange(totalQuads_, 0); }
    // Draws count quads from slot start with the program already in use.
    void drawRange(int64_t count, int64_t start);

    std::string getDescription() const;

private:
    void fillIndices();
    void setupBuffers();
    void uploadBuffers();
    void freeArrays();

    uint16_t* indices_ = nullptr; // owned, malloc'ed; 6 per quad slot
    unsigned vao_ = 0;
    unsigned buffersVBO_[2] = {0, 0}; // vertices, indices
    bool dirty_ = false;
    int64_t totalQuads_ = 0;
    int64_t capacity_ = 0;
    Texture2D* texture_ = nullptr;  // retained
    ColorTexQuad* quads_ = nullptr; // owned, malloc'ed; capacity_ long
    bool usesVertexArrays_ = false;
};

} // namespace e2d
