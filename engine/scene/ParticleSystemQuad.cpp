/*
 * Turns particles into textured quads and gets them drawn. The quads live in one of two places: in
 * arrays owned here and mirrored in GL buffers, or, once a batch node is set, in that node's
 * texture atlas. On the unbatched path updateQuadWithParticle fills the slot at particleIdx_,
 * postStep uploads the array and draw queues a command for the first particleIdx_ quads. Texture
 * coordinates are written separately, for the whole capacity, when the texture, the rectangle or
 * the storage changes. Arrays, indices and buffers must be built in that order, because the
 * buffers are filled from the arrays.
 */
#include "scene/ParticleSystemQuad.h"

#include "core/Configuration.h"
#include "core/Director.h"
#include "core/Log.h"
#include "renderer/GLFunctions.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"
#include "renderer/GLStateCache.h"
#include "renderer/Image.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureAtlas.h"
#include "renderer/TextureCache.h"
#include "scene/ParticleBatchNode.h"
#include "scene/Sprite.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace e2d {
namespace {

constexpr size_t kParticleQuadBytes = sizeof(ColorTexQuad);
// Two triangles of three indices for each quad.
constexpr size_t kIndexBytes = 6 * sizeof(uint16_t);

// Both checks matter: the context may report support while the entry points failed to load, and
// calling those would then crash.
bool vertexArraysSupported()
{
    return Configuration::getInstance()->supportsVertexArrayObject() && glVertexArrayObjectsLoaded();
}

// Clamps to 0..255 and cuts off the fraction, so 0.5 gives 127. The negated test also sends NaN to
// 0; converting NaN or an out-of-range float to an integer type would be undefined.
uint8_t unitToByte(float v)
{
    const float scaled = v * 255.0f;
    if (!(scaled > 0.0f))
        return 0;
    return scaled >= 255.0f ? 255 : static_cast<uint8_t>(scaled);
}

// The white 2 x 2 texture that textureless sprites show, shared through the texture cache.
Texture2D* whiteTexture()
{
    TextureCache* cache = Director::getInstance()->getTextureCache();
    if (!cache)
        return nullptr;
    // Ask the cache first, so the pixels are built once and later calls share that texture.
    Texture2D* texture = cache->getTextureForKey(Sprite::kWhiteTextureKey);
    if (texture)
        return texture;
    // 2 x 2 pixels of 4 bytes each; all bits set makes them opaque white.
    unsigned char pixels[16];
    std::memset(pixels, 0xFF, sizeof(pixels));
    auto* image = new (std::nothrow) Image();
    if (image && image->initWithRawData(pixels, sizeof(pixels), 2, 2, 8))
        texture = cache->addImage(image, Sprite::kWhiteTextureKey);
    // Drops the local reference to the image. The texture is returned without a reference for the
    // caller, who must not release it.
    safeRelease(image);
    return texture;
}

// Needs the vertex buffer bound to GL_ARRAY_BUFFER, since the pointers passed are byte offsets
// into it. Colours are normalized, so byte 255 reaches the shader as 1.0.
void setVertexAttribPointers()
{
    constexpr GLsizei stride = sizeof(ColorTexVertex);
    gl::VertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 2, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<const void*>(offsetof(ColorTexVertex, vertices)));
    gl::VertexAttribPointer(GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                            reinterpret_cast<const void*>(offsetof(ColorTexVertex, colors)));
    gl::VertexAttribPointer(GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<const void*>(offsetof(ColorTexVertex, texCoords)));
}

} // namespace

// Falls back to a system of 0 particles when the list cannot be loaded. The result is null only if
// creating that fallback fails too.
ParticleSystemQuad* ParticleSystemQuad::create(const std::string& plistFile)
{
    auto* system = new (std::nothrow) ParticleSystemQuad();
    if (system && system->initWithFile(plistFile))
    {
        system->autorelease();
        return system;
    }
    delete system;
    // The game adds the result unchecked: an empty emitter is safer than null.
    log("ParticleSystemQuad: %s gives an empty particle system", plistFile.c_str());
    return createWithTotalParticles(0);
}

// Despite the name, this goes through init() and so gets its default capacity, unlike the fallback
// in create(), which has room for none.
ParticleSystemQuad* ParticleSystemQuad::createEmpty()
{
    auto* system = new (std::nothrow) ParticleSystemQuad();
    if (system && system->init())
    {
        system->autorelease();
        return system;
    }
    delete system;
    return nullptr;
}

ParticleSystemQuad* ParticleSystemQuad::createWithTotalParticles(int numberOfParticles)
{
    auto* system = new (std::nothrow) ParticleSystemQuad();
    if (system && system->initWithTotalParticles(numberOfParticles))
    {
        system->autorelease();
        return system;
    }
    delete system;
    return nullptr;
}

// With a batch node set there is nothing to free here: setBatchNode released the arrays and
// buffers when the system joined it.
ParticleSystemQuad::~ParticleSystemQuad()
{
    if (!batchNode_)
    {
        std::free(quads_);
        std::free(indices_);
        quads_ = nullptr;
        indices_ = nullptr;
        deleteBuffers();
    }
}

std::string ParticleSystemQuad::getDescription() const
{
    char text[96];
    std::snprintf(text, sizeof(text), "<ParticleSystemQuad | Tag = %d, Total Particles = %d>", tag_, totalParticles_);
    return text;
}

// The base call comes first because it settles totalParticles_, which sizes everything after it.
// Indices are filled before the buffers, as the index buffer is uploaded there and not refreshed
// each step. On false the factories delete the object.
bool ParticleSystemQuad::initWithTotalParticles(int numberOfParticles)
{
    if (!ParticleSystem::initWithTotalParticles(numberOfParticles))
        return false;
    if (!allocMemory())
        return false;
    initIndices();
    rebuildBuffers();
    setGLProgramState(GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP));
    return true;
}

// Replaces both arrays with zeroed ones and loses their old contents, so indices and texture
// coordinates must be written again. Either both arrays exist afterwards or neither does.
bool ParticleSystemQuad::allocMemory()
{
    std::free(quads_);
    std::free(indices_);
    // One slot at least, so an empty system still has arrays.
    const size_t slots = size_t(std::max(totalParticles_, 1));
    quads_ = static_cast<ColorTexQuad*>(std::calloc(slots, kParticleQuadBytes));
    indices_ = static_cast<uint16_t*>(std::calloc(slots, kIndexBytes));
    if (!quads_ || !indices_)
    {
        log("ParticleSystemQuad: out of memory for %d particles", totalParticles_);
        std::free(quads_);
        std::free(indices_);
        quads_ = nullptr;
        indices_ = nullptr;
        return false;
    }
    return true;
}

// Writes two triangles per quad that share an edge: particle 2 has base 8 and gets 8, 9, 10 and
// 11, 10, 9. Without an index array, as in a batched system, it does nothing.
void ParticleSystemQuad::initIndices()
{
    if (!indices_)
        return;
    for (int i = 0; i < totalParticles_; ++i)
    {
        // Fits 16 bits up to the particle cap: the last particle, 16383, has base 65532 and its
        // highest index is 65535.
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

// Zeroing the names makes a second call harmless and lets postStep see that there is no buffer to
// fill.
void ParticleSystemQuad::deleteBuffers()
{
    if (buffersVBO_[0] || buffersVBO_[1])
        gl::DeleteBuffers(2, buffersVBO_);
    buffersVBO_[0] = buffersVBO_[1] = 0;
    if (vaoName_)
    {
        gl::DeleteVertexArraysOES(1, &vaoName_);
        // The cache must not go on believing the deleted array is bound, or a later bind of a
        // reused name could be skipped.
        GLStateCache::bindVAO(0);
    }
    vaoName_ = 0;
}

// Records the buffers and vertex layout in a vertex array object, so that binding this one object
// restores them. Old GL objects are deleted first, which allows calling it again after a resize.
void ParticleSystemQuad::setupVBOandVAO()
{
    deleteBuffers();
    GLStateCache::bindVAO(0);
    gl::GenVertexArraysOES(1, &vaoName_);
    GLStateCache::bindVAO(vaoName_);
    gl::GenBuffers(2, buffersVBO_);
    gl::BindBuffer(GL_ARRAY_BUFFER, buffersVBO_[0]);
    // Sized for the full capacity, not the live count, so postStep can later overwrite it in
    // place.
    gl::BufferData(GL_ARRAY_BUFFER, GLsizeiptr(size_t(totalParticles_) * kParticleQuadBytes), quads_, GL_DYNAMIC_DRAW);
    gl::EnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_POSITION);
    gl::EnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_COLOR);
    gl::EnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_TEX_COORD);
    setVertexAttribPointers();
    gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffersVBO_[1]);
    gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(size_t(totalParticles_) * kIndexBytes), indices_,
                   GL_STATIC_DRAW);
    // Unbind the vertex array before the index buffer: the index binding is part of its state, and
    // clearing it while still bound would leave the array without indices.
    GLStateCache::bindVAO(0);
    gl::BindBuffer(GL_ARRAY_BUFFER, 0);
    gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

// The variant without a vertex array object. It sets no attribute pointers, because nothing here
// would remember them for the draw.
void ParticleSystemQuad::setupVBO()
{
    deleteBuffers();
    gl::GenBuffers(2, buffersVBO_);
    gl::BindBuffer(GL_ARRAY_BUFFER, buffersVBO_[0]);
    gl::BufferData(GL_ARRAY_BUFFER, GLsizeiptr(size_t(totalParticles_) * kParticleQuadBytes), quads_, GL_DYNAMIC_DRAW);
    gl::BindBuffer(GL_ARRAY_BUFFER, 0);
    gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffersVBO_[1]);
    gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(size_t(totalParticles_) * kIndexBytes), indices_,
                   GL_STATIC_DRAW);
    gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

// Needed whenever the arrays change length, since a GL buffer keeps the size it was created with.
void ParticleSystemQuad::rebuildBuffers()
{
    if (vertexArraysSupported())
        setupVBOandVAO();
    else
        setupVBO();
}

// Takes a rectangle in points, scales it to pixels and divides by the texture's pixel size. At
// content scale 2, a 32 x 32 rectangle at (16, 0) becomes 64 x 64 at (32, 0); on a 128 x 128
// texture that gives left 0.25, right 0.75, top 0 and bottom 0.5.
void ParticleSystemQuad::initTexCoordsWithRect(const Rect& pointRect)
{
    const float scale = Director::getInstance()->getContentScaleFactor();
    const Rect rect(pointRect.origin.x * scale, pointRect.origin.y * scale, pointRect.size.width * scale,
                    pointRect.size.height * scale);
    float wide = pointRect.size.width;
    float high = pointRect.size.height;
    if (texture_)
    {
        wide = static_cast<float>(texture_->getPixelsWide());
        high = static_cast<float>(texture_->getPixelsHigh());
    }
    // Dividing by an empty size would put infinities or NaN into every quad.
    if (wide <= 0.0f || high <= 0.0f)
    {
        log("ParticleSystemQuad: texture coordinates over an empty rectangle are left as they are");
        return;
    }
    const float left = rect.origin.x / wide;
    // Textures are stored upside down: bottom and top swap.
    const float bottom = (rect.origin.y + rect.size.height) / high;
    const float right = left + rect.size.width / wide;
    const float top = rect.origin.y / high;

    ColorTexQuad* quads = quads_;
    int64_t start = 0;
    int64_t count = totalParticles_;
    // In a shared atlas only this system's own range may be touched, cut off at the capacity: 100
    // particles from slot 450 of 500 write 50 quads. A start beyond the end makes the count
    // negative and the loop does not run.
    if (batchNode_)
    {
        TextureAtlas* atlas = batchNode_->getTextureAtlas();
        quads = atlas ? atlas->getQuads() : nullptr;
        start = atlasIndex_;
        if (atlas)
            count = std::min<int64_t>(count, atlas->getCapacity() - start);
    }
    if (!quads)
        return;
    // Covers slots of dead particles as well, because updateQuadWithParticle writes just colours
    // and corners and relies on the coordinates being there.
    for (int64_t i = start; i < start + count; ++i)
    {
        quads[i].bl.texCoords = {left, bottom};
        quads[i].br.texCoords = {right, bottom};
        quads[i].tl.texCoords = {left, top};
        quads[i].tr.texCoords = {right, top};
    }
}

void ParticleSystemQuad::updateTexCoords()
{
    if (texture_)
    {
        const Size size = texture_->getContentSize();
        initTexCoordsWithRect(Rect(0, 0, size.width, size.height));
    }
}

// The base setter is skipped when the GL name is unchanged, but the coordinates are redone either
// way, so this can move to another rectangle of the same texture.
void ParticleSystemQuad::setTextureWithRect(Texture2D* texture, const Rect& rect)
{
    if (!texture_ || !texture || texture->getName() != texture_->getName())
        ParticleSystem::setTexture(texture);
    // Must follow the texture change, as it divides by the size of the texture now held.
    initTexCoordsWithRect(rect);
}

// Null drops the texture and leaves the coordinates alone. That does no harm, since draw then uses
// a texture that is white everywhere.
void ParticleSystemQuad::setTexture(Texture2D* texture)
{
    if (!texture)
    {
        ParticleSystem::setTexture(nullptr);
        return;
    }
    const Size size = texture->getContentSize();
    setTextureWithRect(texture, Rect(0, 0, size.width, size.height));
}

void ParticleSystemQuad::updateQuadWithParticle(Particle* particle, const Vec2& newPosition)
{
    ColorTexQuad* quad = nullptr;
    if (batchNode_)
    {
        TextureAtlas* atlas = batchNode_->getTextureAtlas();
        // Added in 64 bits so that a large index cannot wrap round into a valid slot. A slot
        // outside the atlas is dropped, as writing it would hit foreign memory.
        const int64_t slot = int64_t(atlasIndex_) + particle->atlasIndex;
        if (!atlas || slot < 0 || slot >= atlas->getCapacity())
            return;
        quad = atlas->getQuads() + slot;
    }
    else
    {
        if (!quads_ || particleIdx_ >= totalParticles_)
            return;
        quad = quads_ + particleIdx_;
    }

    // With the flag on, RGB is multiplied by alpha to suit premultiplied blending: red 1.0 at
    // alpha 0.5 is stored as 127 instead of 255. Alpha itself is the same in both cases.
    const Color4F& c = particle->color;
    const Color4B color = opacityModifyRGB_
                              ? Color4B(unitToByte(c.r * c.a), unitToByte(c.g * c.a), unitToByte(c.b * c.a), unitToByte(c.a))
                              : Color4B(unitToByte(c.r), unitToByte(c.g), unitToByte(c.b), unitToByte(c.a));
    quad->bl.colors = color;
    quad->br.colors = color;
    quad->tl.colors = color;
    quad->tr.colors = color;

    const float s = particle->size * 0.5f;
    const float x = newPosition.x;
    const float y = newPosition.y;
    // Unrotated particles skip the sine and cosine and get the same corners by plain addition.
    if (particle->rotation != 0.0f)
    {
        // Degrees to radians, negated so that positive angles turn clockwise. For rotation 90 and
        // half size 5 the cosine is about 0 and the sine -1, which moves the bottom left corner
        // from (-5, -5) to (-5, 5).
        const float rad = -particle->rotation * 0.017453292f;
        const float cr = std::cos(rad);
        const float sr = std::sin(rad);
        const float x1 = -s;
        const float y1 = -s;
        const float x2 = s;
        const float y2 = s;
        quad->bl.vertices.x = x1 * cr - y1 * sr + x;
        quad->bl.vertices.y = x1 * sr + y1 * cr + y;
        quad->br.vertices.x = x2 * cr - y1 * sr + x;
        quad->br.vertices.y = x2 * sr + y1 * cr + y;
        quad->tr.vertices.x = x2 * cr - y2 * sr + x;
        quad->tr.vertices.y = x2 * sr + y2 * cr + y;
        quad->tl.vertices.x = x1 * cr - y2 * sr + x;
        quad->tl.vertices.y = x1 * sr + y2 * cr + y;
    }
    else
    {
        quad->bl.vertices.x = x - s;
        quad->bl.vertices.y = y - s;
        quad->br.vertices.x = x + s;
        quad->br.vertices.y = y - s;
        quad->tl.vertices.x = x - s;
        quad->tl.vertices.y = y + s;
        quad->tr.vertices.x = x + s;
        quad->tr.vertices.y = y + s;
    }
}

// Uploads the whole capacity in one call, whatever the live count. A batched system has neither
// array nor buffer and leaves here.
void ParticleSystemQuad::postStep()
{
    if (!quads_ || !buffersVBO_[0] || totalParticles_ == 0)
        return;
    gl::BindBuffer(GL_ARRAY_BUFFER, buffersVBO_[0]);
    gl::BufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(size_t(totalParticles_) * kParticleQuadBytes), quads_);
    gl::BindBuffer(GL_ARRAY_BUFFER, 0);
}

// Queues nothing while no quad is written or while a batch node holds the quads.
void ParticleSystemQuad::draw(Renderer* renderer, const Mat4& transform, uint32_t flags)
{
    if (particleIdx_ <= 0 || !quads_ || batchNode_)
        return;
    // Particles without a texture show as plain squares of their colour.
    Texture2D* texture = texture_ ? texture_ : whiteTexture();
    quadCommand_.init(globalZOrder_, texture ? texture->getName() : 0, getGLProgramState(), blendFunc_, quads_,
                      particleIdx_, transform, flags);
    // The command is a member because the renderer gets its address; a local one would be gone
    // when draw returns.
    renderer->addCommand(&quadCommand_);
}

// Growing reallocates and wipes the pool, while any other value just moves the limit and keeps the
// memory. Both ways end with a new emission rate and a reset.
void ParticleSystemQuad::setTotalParticles(int totalParticles)
{
    totalParticles = clampTotalParticles(totalParticles, "setTotalParticles");
    if (totalParticles > allocatedParticles_)
    {
        const size_t n = size_t(totalParticles);
        // Each result is stored as soon as it succeeds, because realloc has then already released
        // the old block. A failed realloc leaves its old block valid, so the pointer must not be
        // overwritten with null.
        auto* particles = static_cast<Particle*>(std::realloc(particles_, n * sizeof(Particle)));
        if (particles)
            particles_ = particles;
        ColorTexQuad* quads = quads_;
        uint16_t* indices = indices_;
        if (!batchNode_)
        {
            quads = static_cast<ColorTexQuad*>(std::realloc(quads_, n * kParticleQuadBytes));
            if (quads)
                quads_ = quads;
            indices = static_cast<uint16_t*>(std::realloc(indices_, n * kIndexBytes));
            if (indices)
                indices_ = indices;
        }
        if (!particles || (!batchNode_ && (!quads || !indices)))
        {
            // Returning before the counts change keeps the system at its old size. A block that
            // did grow is merely longer than needed and still has its contents.
            log("ParticleSystemQuad: out of memory growing to %d particles", totalParticles);
            return;
        }
        // Clears everything, not just the added tail, so running particles are lost as well.
        std::fill(particles_, particles_ + n, Particle{});
        if (!batchNode_)
        {
            std::fill(quads_, quads_ + n, ColorTexQuad{});
            std::fill(indices_, indices_ + n * 6, uint16_t(0));
        }
        allocatedParticles_ = totalParticles;
        totalParticles_ = totalParticles;
        // The zeroed pool holds no live particles.
        particleCount_ = 0;
        if (batchNode_)
            for (int i = 0; i < totalParticles_; ++i)
                particles_[i].atlasIndex = static_cast<uint32_t>(i);
        // Has to come before the rebuild, which uploads the indices; otherwise the GPU would get
        // the zeros just filled in.
        initIndices();
        if (!batchNode_)
            rebuildBuffers();
        // The wiped quads lost their coordinates. They now span the whole texture, so a rectangle
        // given to setTextureWithRect has to be set again.
        updateTexCoords();
    }
    else
    {
        totalParticles_ = totalParticles;
    }
    // Spreads one full pool over one lifetime: 150 particles living 3 seconds are emitted at 50
    // per second.
    emissionRate_ = emissionRateFor(totalParticles_);
    resetSystem();
}

// Moves the quads along with the link. Joining a node copies them into its atlas and frees the
// arrays and buffers here; leaving builds all of these again.
void ParticleSystemQuad::setBatchNode(ParticleBatchNode* batchNode)
{
    if (batchNode_ == batchNode)
        return;
    // Remembered because the base call below replaces batchNode_, and the old node still has to
    // supply its texture.
    ParticleBatchNode* old = batchNode_;
    // Checked before anything changes, so a refusal leaves the system unbatched and working. With
    // capacity 500, 100 particles at slot 450 would need 550 and are refused.
    if (batchNode && !old)
    {
        TextureAtlas* atlas = batchNode->getTextureAtlas();
        if (!atlas || int64_t(atlasIndex_) + totalParticles_ > atlas->getCapacity() || atlasIndex_ < 0)
        {
            log("ParticleSystemQuad: the batch node's atlas has no room for %d particles at %d", totalParticles_,
                atlasIndex_);
            return;
        }
    }
    ParticleSystem::setBatchNode(batchNode);

    if (!batchNode)
    {
        // The link is already cleared at this point. Without arrays, the quad writer, postStep and
        // draw all return early.
        if (!allocMemory())
            return;
        initIndices();
        // Placed after the allocation, since the new quads need texture coordinates, and before
        // the rebuild, so that the first upload contains them.
        setTexture(old ? old->getTexture() : nullptr);
        rebuildBuffers();
    }
    else if (!old)
    {
        ColorTexQuad* batchQuads = batchNode->getTextureAtlas()->getQuads();
        // Takes over corners, colours and texture coordinates as they are, which must happen
        // before the source is freed just below.
        if (quads_ && totalParticles_ > 0)
            std::memcpy(batchQuads + atlasIndex_, quads_, size_t(totalParticles_) * kParticleQuadBytes);
        std::free(quads_);
        std::free(indices_);
        quads_ = nullptr;
        indices_ = nullptr;
        deleteBuffers();
    }
}

} // namespace e2d
