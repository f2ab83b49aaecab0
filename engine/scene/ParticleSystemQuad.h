#pragma once

#include "math/Rect.h"
#include "renderer/ColorTexVertex.h"
#include "renderer/QuadCommand.h"
#include "scene/ParticleSystem.h"

#include <cstdint>
#include <string>

namespace e2d {

// The concrete emitter: each live particle becomes a textured, coloured, rotated square, and
// all of them are drawn with one quad command. Owns its quad and index arrays and its GL
// buffers (and vertex array object where supported) while it renders itself.
class ParticleSystemQuad : public ParticleSystem
{
public:
    // An autoreleased system from a particle list. A list that is missing, unreadable or
    // fails gives an empty system (no particles, no texture, draws nothing), never null: the
    // game adds the result unchecked.
    static ParticleSystemQuad* create(const std::string& plistFile);
    // 150 particles, no texture; autoreleased or null.
    static ParticleSystemQuad* createEmpty();
    static ParticleSystemQuad* createWithTotalParticles(int numberOfParticles);

    ~ParticleSystemQuad() override;

    std::string getDescription() const override;

    [[nodiscard]] bool initWithTotalParticles(int numberOfParticles) override;

    // rect in points.
    void initTexCoordsWithRect(const Rect& rect);
    void updateTexCoords();
    void setTextureWithRect(Texture2D* texture, const Rect& rect);
    void setTexture(Texture2D* texture) override;

    void updateQuadWithParticle(Particle* particle, const Vec2& newPosition) override;
    void postStep() override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    void setTotalParticles(int totalParticles) override;
    void setBatchNode(ParticleBatchNode* batchNode) override;

    const ColorTexQuad* getQuads() const { return quads_; }
    const uint16_t* getIndices() const { return indices_; }
    unsigned getVertexBuffer() const { return buffersVBO_[0]; }

protected:
    ParticleSystemQuad() = default;

    [[nodiscard]] bool allocMemory();
    void initIndices();
    void setupVBOandVAO();
    void setupVBO();
    void deleteBuffers();

private:
    // The buffers of the current capacity, with or without a vertex array object.
    void rebuildBuffers();

    ColorTexQuad* quads_ = nullptr; // owned, malloc'ed; null while batched
    uint16_t* indices_ = nullptr;   // owned, malloc'ed; six per pool slot
    unsigned vaoName_ = 0;
    unsigned buffersVBO_[2] = {0, 0}; // vertices, indices
    QuadCommand quadCommand_;
};

} // namespace e2d
