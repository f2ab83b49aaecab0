#pragma once

#include "scene/Node.h"

#include <cstdint>

namespace e2d {

class Texture2D;
class TextureAtlas;

// Holds the shared quad atlas of batched particle systems. Only what the emitters use of it is
// here: the atlas and blanking one particle's quad. Retains its atlas.
class ParticleBatchNode : public Node
{
public:
    // An autoreleased node with an atlas of capacity quads, or null.
    static ParticleBatchNode* createWithTexture(Texture2D* texture, int64_t capacity);

    ~ParticleBatchNode() override;
    ParticleBatchNode(const ParticleBatchNode&) = delete;
    ParticleBatchNode& operator=(const ParticleBatchNode&) = delete;

    [[nodiscard]] bool initWithTexture(Texture2D* texture, int64_t capacity);

    TextureAtlas* getTextureAtlas() const { return textureAtlas_; }
    Texture2D* getTexture() const;
    // Moves the quad at index to the origin, all four corners; an index outside the atlas is
    // refused (logged).
    void disableParticle(int64_t particleIndex);

protected:
    ParticleBatchNode() = default;

private:
    TextureAtlas* textureAtlas_ = nullptr; // retained
};

} // namespace e2d
