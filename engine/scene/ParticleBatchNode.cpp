/*
 * Owns one quad atlas for a group of emitters and blanks single quads when a particle dies.
 * createWithTexture hands the finished node to the autorelease pool, while the atlas keeps its
 * reference from new until the destructor. Before initWithTexture succeeds there is no atlas, so
 * getTexture gives null and disableParticle only logs.
 */
#include "scene/ParticleBatchNode.h"

#include "core/Log.h"
#include "renderer/ColorTexVertex.h"
#include "renderer/TextureAtlas.h"

#include <new>

namespace e2d {

ParticleBatchNode* ParticleBatchNode::createWithTexture(Texture2D* texture, int64_t capacity)
{
    auto* node = new (std::nothrow) ParticleBatchNode();
    if (node && node->initWithTexture(texture, capacity))
    {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

ParticleBatchNode::~ParticleBatchNode()
{
    safeReleaseNull(textureAtlas_);
}

bool ParticleBatchNode::initWithTexture(Texture2D* texture, int64_t capacity)
{
    auto* atlas = new TextureAtlas();
    if (!atlas->initWithTexture(texture, capacity))
    {
        atlas->release();
        return false;
    }
    // The old atlas goes only once the new one is ready, so a failed call leaves the node
    // unchanged.
    safeReleaseNull(textureAtlas_);
    textureAtlas_ = atlas;
    return true;
}

Texture2D* ParticleBatchNode::getTexture() const
{
    return textureAtlas_ ? textureAtlas_->getTexture() : nullptr;
}

void ParticleBatchNode::disableParticle(int64_t particleIndex)
{
    if (!textureAtlas_ || particleIndex < 0 || particleIndex >= textureAtlas_->getCapacity())
    {
        log("ParticleBatchNode: disableParticle %lld is outside the atlas", static_cast<long long>(particleIndex));
        return;
    }
    ColorTexQuad& quad = textureAtlas_->getQuads()[particleIndex];
    quad.tl.vertices.x = quad.tl.vertices.y = 0.0f;
    quad.bl.vertices.x = quad.bl.vertices.y = 0.0f;
    quad.tr.vertices.x = quad.tr.vertices.y = 0.0f;
    quad.br.vertices.x = quad.br.vertices.y = 0.0f;
}

} // namespace e2d
