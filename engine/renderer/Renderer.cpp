/*
 * Turns the commands collected during a frame into GL draw calls, moving vertices to world space
 * on the CPU so that commands with different transforms can share a buffer. CommandQueue sorts
 * commands into groups by global z and 3D flag, and the renderer walks those groups, collecting
 * quads and triangles in separate arrays. At most one of the two arrays holds pending work at a
 * time, since switching kind draws the other first. Quads with a commute key wait in a list of
 * their own to be regrouped by material. Drawing needs setupGLResources() to have run; direct GL
 * state changes are mirrored in the default state block.
 */
#include "renderer/Renderer.h"

#include "core/Configuration.h"
#include "core/Director.h"
#include "core/Log.h"
#include "math/Mat4.h"
#include "math/MathUtil.h"
#include "math/Rect.h"
#include "renderer/BatchCommand.h"
#include "renderer/CustomCommand.h"
#include "renderer/GLFunctions.h"
#include "renderer/GLStateCache.h"
#include "renderer/GroupCommand.h"
#include "renderer/QuadCommand.h"
#include "renderer/RenderState.h"
#include "renderer/TextureAtlas.h"
#include "renderer/TrianglesCommand.h"
#include "renderer/VertexLayout.h"
#include "scene/Camera.h"
#include "scene/Scene.h"

#include <algorithm>

#include <cmath>
#include <cstddef>
#include <cstring>

// A frame: nodes add commands during their visit; render() sorts every queue, walks queue 0
// (group commands walk their own queues in place), batches consecutive quads or triangles of
// one material into one draw call each, and empties all queues, drawn or not.

namespace e2d {
namespace {

constexpr unsigned kVertexAttribMaskPosColorTex = 0x7;

RenderState::StateBlock* defaultState()
{
    // Null until RenderState::initialize() has run and after finalize(), so callers test the
    // result before using it.
    return RenderState::StateBlock::getDefault();
}

// NaN sorts after every number, so the comparison stays a strict weak order.
bool lessWithNaNLast(float a, float b)
{
    // Two NaNs return false in both directions and so count as equal, which the sort needs.
    if (std::isnan(a))
        return false;
    if (std::isnan(b))
        return true;
    return a < b;
}

// Copies `count` vertices with their positions moved to world space (point transform, w = 1).
// Written out here rather than through Mat4 so the loop inlines, keeps the matrix in registers
// and, with the two arrays known apart, needs no reloads; the arithmetic and its order are
// Mat4::transformPoint's, so the results are the same bits.
void transformVertices(const float* m, const ColorTexVertex* __restrict in, ColorTexVertex* __restrict out,
                       size_t count)
{
    // The matrix is column-major, with its translation in elements 12 to 14. The bottom row is not
    // read, so there is no perspective divide.
    const float m0 = m[0], m1 = m[1], m2 = m[2], m4 = m[4], m5 = m[5], m6 = m[6];
    const float m8 = m[8], m9 = m[9], m10 = m[10], m12 = m[12], m13 = m[13], m14 = m[14];
    for (size_t i = 0; i < count; ++i)
    {
        const float x = in[i].vertices.x;
        const float y = in[i].vertices.y;
        const float z = in[i].vertices.z;
        // With m0 = 2, m12 = 10, the other x terms 0 and x = 3, the result is 3 * 2 + 10 = 16.
        out[i].vertices.x = x * m0 + y * m4 + z * m8 + 1.0f * m12;
        out[i].vertices.y = x * m1 + y * m5 + z * m9 + 1.0f * m13;
        out[i].vertices.z = x * m2 + y * m6 + z * m10 + 1.0f * m14;
        out[i].colors = in[i].colors;
        out[i].texCoords = in[i].texCoords;
    }
}

} // namespace

// CommandQueue

void CommandQueue::push_back(RenderCommand* command)
{
    // A non-zero global z decides the group before the 3D flag is looked at, so a 3D command with
    // z = 1 goes to GLOBALZ_POS. A NaN fails both comparisons and is grouped as if z were 0.
    const float z = command->getGlobalOrder();
    if (z < 0)
        commands_[GLOBALZ_NEG].push_back(command);
    else if (z > 0)
        commands_[GLOBALZ_POS].push_back(command);
    else if (command->is3D())
        commands_[command->isTransparent() ? TRANSPARENT_3D : OPAQUE_3D].push_back(command);
    else
        commands_[GLOBALZ_ZERO].push_back(command);
}

size_t CommandQueue::size() const
{
    size_t total = 0;
    for (const auto& list : commands_)
        total += list.size();
    return total;
}

void CommandQueue::sort()
{
    // Stable, so equal keys keep their visit order from frame to frame.
    auto byGlobalZ = [](const RenderCommand* a, const RenderCommand* b) {
        return lessWithNaNLast(a->getGlobalOrder(), b->getGlobalOrder());
    };
    // OPAQUE_3D and GLOBALZ_ZERO are left unsorted: their commands run in the order in which they
    // were added.
    std::stable_sort(commands_[GLOBALZ_NEG].begin(), commands_[GLOBALZ_NEG].end(), byGlobalZ);
    std::stable_sort(commands_[GLOBALZ_POS].begin(), commands_[GLOBALZ_POS].end(), byGlobalZ);
    // The arguments are swapped to put greater depths first: depths 2, 9, 5 come out as 9, 5, 2.
    // The swap also moves a NaN depth to the front.
    std::stable_sort(
        commands_[TRANSPARENT_3D].begin(), commands_[TRANSPARENT_3D].end(),
        [](const RenderCommand* a, const RenderCommand* b) { return lessWithNaNLast(b->getDepth(), a->getDepth()); });
}

void CommandQueue::clear()
{
    for (auto& list : commands_)
        list.clear();
}

void CommandQueue::saveRenderState()
{
    // Reads GL itself rather than the default block. The values are kept in the queue, so a group
    // visited in the middle of another queue has its own saved copy.
    isCullEnabled_ = gl::IsEnabled(GL_CULL_FACE) == GL_TRUE;
    isDepthEnabled_ = gl::IsEnabled(GL_DEPTH_TEST) == GL_TRUE;
    GLboolean depthWrite = GL_FALSE;
    gl::GetBooleanv(GL_DEPTH_WRITEMASK, &depthWrite);
    isDepthWrite_ = depthWrite == GL_TRUE;
}

void CommandQueue::restoreRenderState()
{
    // Each restored value is also written to the default block; otherwise a later
    // StateBlock::bind() would compare against stale values and could skip a call it needs.
    RenderState::StateBlock* defaults = defaultState();
    gl::setCapability(GL_CULL_FACE, isCullEnabled_);
    if (defaults)
        defaults->setCullFace(isCullEnabled_);
    gl::setCapability(GL_DEPTH_TEST, isDepthEnabled_);
    if (defaults)
        defaults->setDepthTest(isDepthEnabled_);
    gl::DepthMask(isDepthWrite_ ? GL_TRUE : GL_FALSE);
    if (defaults)
        defaults->setDepthWrite(isDepthWrite_);
}

// Renderer

Renderer::Renderer()
    : verts_(kVboSize), indices_(kIndexVboSize), quadVerts_(kVboSize), quadIndices_(kIndexVboSize),
      groupCommandManager_(new GroupCommandManager())
{
    queuedTriangleCommands_.reserve(64);
}

Renderer::~Renderer()
{
    renderGroups_.clear();
    safeReleaseNull(groupCommandManager_);
    // Buffer names exist only once setupGLResources() has run, so there is nothing to delete
    // before that.
    if (!glResourcesReady_)
        return;
    gl::DeleteBuffers(2, buffersVBO_);
    gl::DeleteBuffers(2, quadbuffersVBO_);
    if (usesVertexArrays_)
    {
        gl::DeleteVertexArraysOES(1, &buffersVAO_);
        gl::DeleteVertexArraysOES(1, &quadVAO_);
        // Tells the state cache that no vertex array is bound, now that the names it may have held
        // are deleted.
        GLStateCache::bindVAO(0);
    }
}

void Renderer::setupGLResources()
{
    // Quad indices follow a fixed pattern, so they are written once and drawing only uploads
    // vertices. Each quad has 4 vertices and two triangles that share the edge between its second
    // and third vertex: quad 1 gets 4, 5, 6 and 7, 6, 5.
    for (int q = 0; q < kMaxQuads; ++q)
    {
        const auto base = static_cast<uint16_t>(q * 4);
        uint16_t* out = &quadIndices_[static_cast<size_t>(q) * 6];
        out[0] = base;
        out[1] = static_cast<uint16_t>(base + 1);
        out[2] = static_cast<uint16_t>(base + 2);
        out[3] = static_cast<uint16_t>(base + 3);
        out[4] = static_cast<uint16_t>(base + 2);
        out[5] = static_cast<uint16_t>(base + 1);
    }
    setupBuffers(Configuration::getInstance()->supportsVertexArrayObject() && glVertexArrayObjectsLoaded());
    // Set last, because render() takes this flag as leave to draw.
    glResourcesReady_ = true;
}

void Renderer::setupBuffers(bool withVertexArrays)
{
    usesVertexArrays_ = withVertexArrays;
    struct Target
    {
        unsigned* vao;
        unsigned* buffers;
        const ColorTexVertex* vertices;
        const uint16_t* indices;
    };
    const Target targets[] = {
        {&buffersVAO_, buffersVBO_, verts_.data(), indices_.data()},
        {&quadVAO_, quadbuffersVBO_, quadVerts_.data(), quadIndices_.data()},
    };
    const auto vertexBytes = static_cast<GLsizeiptr>(sizeof(ColorTexVertex) * kVboSize);
    const auto indexBytes = static_cast<GLsizeiptr>(sizeof(uint16_t) * kIndexVboSize);
    for (const Target& target : targets)
    {
        if (withVertexArrays)
        {
            gl::GenVertexArraysOES(1, target.vao);
            GLStateCache::bindVAO(*target.vao);
        }
        gl::GenBuffers(2, target.buffers);
        // The vertex buffer must be bound before the attribute pointers are set, since each
        // pointer records the buffer bound at that moment.
        gl::BindBuffer(GL_ARRAY_BUFFER, target.buffers[0]);
        gl::BufferData(GL_ARRAY_BUFFER, vertexBytes, target.vertices, GL_DYNAMIC_DRAW);
        if (withVertexArrays)
        {
            // Recorded in the vertex array object, not in the state cache's mask.
            gl::EnableVertexAttribArray(0);
            gl::EnableVertexAttribArray(1);
            gl::EnableVertexAttribArray(2);
            setColorTexVertexAttribPointers();
        }
        // The index buffer binding belongs to the bound vertex array object, which is how later
        // draws find it without binding it again.
        gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, target.buffers[1]);
        gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, indexBytes, target.indices, GL_STATIC_DRAW);
        if (withVertexArrays)
            GLStateCache::bindVAO(0);
        // The vertex array object has to be unbound before this line; unbinding the index buffer
        // while it was bound would erase the binding just recorded in it.
        gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        gl::BindBuffer(GL_ARRAY_BUFFER, 0);
    }
    // The full index arrays have just been uploaded, so GL and indices_ agree over their whole
    // length. fillVerticesAndIndices() relies on this count.
    uploadedIndices_ = kIndexVboSize;
    indicesChanged_ = false;
}

void Renderer::addCommand(RenderCommand* command)
{
    if (!command)
        return;
    // The command goes to the queue on top of the group stack, which popGroup() keeps from
    // becoming empty. Only the pointer is stored, so the command must stay alive until render()
    // has finished.
    renderGroups_[static_cast<size_t>(commandGroupStack_.back())].push_back(command);
}

void Renderer::pushGroup(int renderQueueId)
{
    // An unknown id leaves the stack unchanged, and commands keep going to the current queue.
    if (renderQueueId < 0 || static_cast<size_t>(renderQueueId) >= renderGroups_.size())
    {
        log("Renderer: pushGroup: no render queue %d", renderQueueId);
        return;
    }
    commandGroupStack_.push_back(renderQueueId);
}

void Renderer::popGroup()
{
    // Queue 0 stays at the bottom.
    if (commandGroupStack_.size() > 1)
        commandGroupStack_.pop_back();
}

int Renderer::newRenderQueue()
{
    // The id is the queue's position in renderGroups_, so reordering or removing queues would
    // break the ids held by group commands.
    renderGroups_.emplace_back();
    return static_cast<int>(renderGroups_.size()) - 1;
}

void Renderer::clearDrawStats()
{
    drawnBatches_ = 0;
    drawnVertices_ = 0;
}

void Renderer::render()
{
    isRendering_ = true;
    if (glResourcesReady_)
    {
        // All queues are sorted before the walk because visitRenderQueue() does not sort the group
        // queues it enters.
        for (CommandQueue& queue : renderGroups_)
            queue.sort();
        visitRenderQueue(renderGroups_[0]);
    }
    // Nothing carries over to the next frame, drawn or not.
    for (CommandQueue& queue : renderGroups_)
        queue.clear();
    // The batch lists hold pointers to this frame's commands, so they are emptied together with
    // the queues, even when nothing was drawn.
    queuedTriangleCommands_.clear();
    queuedQuadCommands_.clear();
    commuting_.clear();
    filledVertex_ = 0;
    filledIndex_ = 0;
    numberQuads_ = 0;
    lastMaterialId_ = 0;
    isRendering_ = false;
}

void Renderer::applyDepthFor2D()
{
    // One flag drives both the depth test and depth writes, and both are copied to the default
    // block to keep it in step with GL.
    RenderState::StateBlock* defaults = defaultState();
    gl::setCapability(GL_DEPTH_TEST, isDepthTestFor2D_);
    gl::DepthMask(isDepthTestFor2D_ ? GL_TRUE : GL_FALSE);
    if (defaults)
    {
        defaults->setDepthTest(isDepthTestFor2D_);
        defaults->setDepthWrite(isDepthTestFor2D_);
    }
}

void Renderer::visitRenderQueue(CommandQueue& queue)
{
    // The groups run in a fixed order: negative z, opaque 3D, transparent 3D, zero z, positive z.
    // The state saved here is restored at the end, so a nested group hands culling and depth back
    // to the queue that contains it.
    queue.saveRenderState();
    // Index loops: a custom command may add commands while its list is walked.
    auto processAll = [&](CommandQueue::QueueGroup group) {
        for (size_t i = 0; i < queue.getSubQueue(group).size(); ++i)
            processRenderCommand(queue.getSubQueue(group)[i]);
        // Pending batches must be drawn before the next group changes the depth state, or they
        // would be drawn with the wrong settings.
        flush();
    };
    RenderState::StateBlock* defaults = defaultState();

    if (!queue.getSubQueue(CommandQueue::GLOBALZ_NEG).empty())
    {
        applyDepthFor2D();
        processAll(CommandQueue::GLOBALZ_NEG);
    }
    if (!queue.getSubQueue(CommandQueue::OPAQUE_3D).empty())
    {
        gl::Enable(GL_DEPTH_TEST);
        gl::DepthMask(GL_TRUE);
        if (defaults)
        {
            defaults->setDepthTest(true);
            defaults->setDepthWrite(true);
        }
        processAll(CommandQueue::OPAQUE_3D);
    }
    if (!queue.getSubQueue(CommandQueue::TRANSPARENT_3D).empty())
    {
        gl::Enable(GL_DEPTH_TEST);
        // Transparent surfaces are tested against the opaque depth but do not write their own, so
        // one does not hide another drawn after it.
        gl::DepthMask(GL_FALSE);
        if (defaults)
        {
            defaults->setDepthTest(true);
            defaults->setDepthWrite(false);
        }
        processAll(CommandQueue::TRANSPARENT_3D);
    }
    if (!queue.getSubQueue(CommandQueue::GLOBALZ_ZERO).empty())
    {
        applyDepthFor2D();
        processAll(CommandQueue::GLOBALZ_ZERO);
    }
    if (!queue.getSubQueue(CommandQueue::GLOBALZ_POS).empty())
        processAll(CommandQueue::GLOBALZ_POS);
    queue.restoreRenderState();
}

void Renderer::processRenderCommand(RenderCommand* command)
{
    if (command->getType() == RenderCommand::Type::QUAD_COMMAND)
    {
        auto* quads = static_cast<QuadCommand*>(command);
        const uint32_t key = quads->getCommuteKey();
        // Quads with a commute key are only collected here and drawn later, regrouped by material.
        // A command that skips batching takes the ordinary path even if it has a key.
        if (key != 0 && !quads->isSkipBatching())
        {
            // The list holds a single key at a time, so comparing with its first entry is enough.
            // Commands with different keys may not trade places, hence the flush.
            if (!commuting_.empty() && commuting_.front()->getCommuteKey() != key)
                flushCommuting();
            commuting_.push_back(quads);
            return;
        }
    }
    // Whatever comes next must appear after the collected quads, so they move into the batch
    // first.
    flushCommuting();
    switch (command->getType())
    {
    case RenderCommand::Type::QUAD_COMMAND:
        queueQuadCommand(static_cast<QuadCommand*>(command));
        break;
    case RenderCommand::Type::CUSTOM_COMMAND:
        // A custom command draws during execute(), so everything queued before it has to reach GL
        // first. Batch and group commands flush for the same reason.
        flush();
        static_cast<CustomCommand*>(command)->execute();
        break;
    case RenderCommand::Type::BATCH_COMMAND:
        flush();
        static_cast<BatchCommand*>(command)->execute();
        break;
    case RenderCommand::Type::GROUP_COMMAND:
    {
        flush();
        const int id = static_cast<GroupCommand*>(command)->getRenderQueueId();
        // Queue 0 is the root of the walk and is not accepted as a group. An id outside the known
        // queues draws nothing.
        if (id > 0 && static_cast<size_t>(id) < renderGroups_.size())
            visitRenderQueue(renderGroups_[static_cast<size_t>(id)]);
        break;
    }
    case RenderCommand::Type::TRIANGLES_COMMAND:
    {
        // Quads and triangles use different buffers; drawing the pending quads now keeps the two
        // kinds in visit order.
        if (numberQuads_ > 0)
        {
            flushQuads();
            lastMaterialId_ = 0;
        }
        auto* triangles = static_cast<TrianglesCommand*>(command);
        const int64_t vertexCount = triangles->getVertexCount();
        const int64_t indexCount = triangles->getIndexCount();
        if (vertexCount <= 0 || indexCount <= 0)
            break;
        if (vertexCount > kVboSize || indexCount > kIndexVboSize)
        {
            // Its indices span the whole command, so it cannot be split; its producer must.
            if (!loggedOversizeTriangles_)
            {
                loggedOversizeTriangles_ = true;
                log("Renderer: a triangles command of %lld vertices and %lld indices exceeds one batch; skipped",
                    static_cast<long long>(vertexCount), static_cast<long long>(indexCount));
            }
            break;
        }
        if (triangles->isSkipBatching())
        {
            // Flushing before and after the command leaves it alone in its batch.
            flushTriangles();
            lastMaterialId_ = 0;
        }
        else if (filledVertex_ + vertexCount > kVboSize || filledIndex_ + indexCount > kIndexVboSize)
        {
            // The command does not fit beside those already collected but does fit an empty
            // buffer, since larger ones were turned away above. The material does not change here,
            // so lastMaterialId_ is kept.
            flushTriangles();
        }
        queuedTriangleCommands_.push_back(triangles);
        fillVerticesAndIndices(triangles);
        if (triangles->isSkipBatching())
        {
            flushTriangles();
            lastMaterialId_ = 0;
        }
        break;
    }
    default:
        break;
    }
}

void Renderer::queueQuadCommand(QuadCommand* quads)
{
    // Mirrors the triangles case: pending triangles are drawn before any quads are added.
    if (filledIndex_ > 0)
    {
        flushTriangles();
        lastMaterialId_ = 0;
    }
    // A negative count is treated as zero, so the loop below is skipped.
    const int64_t count = std::max<int64_t>(quads->getQuadCount(), 0);
    if (quads->isSkipBatching())
    {
        flushQuads();
        lastMaterialId_ = 0;
    }
    else if (numberQuads_ + count > kMaxQuads)
    {
        flushQuads(); // a full buffer keeps the last material
    }
    // A command larger than one batch is drawn in batch-sized pieces rather than written
    // past the vertex array.
    int64_t first = 0;
    // If a batch held 10 quads, a command of 25 would start on an empty array, draw 10 and 10, and
    // leave 5 pending for later commands to join.
    while (first < count)
    {
        const int64_t room = kMaxQuads - numberQuads_;
        if (room == 0)
        {
            flushQuads();
            continue;
        }
        const int64_t piece = std::min(room, count - first);
        appendQuads(quads, first, piece);
        first += piece;
    }
    if (quads->isSkipBatching())
    {
        // Draws the command's last piece at once, so that no later command can share its batch.
        flushQuads();
        lastMaterialId_ = 0;
    }
}

void Renderer::flushCommuting()
{
    if (commuting_.empty())
        return;
    // commutingOrder_ was left empty by the previous call, so the swap also empties commuting_ and
    // lets both lists reuse their storage.
    commutingOrder_.swap(commuting_);
    commutingMaterials_.clear();
    for (const QuadCommand* command : commutingOrder_)
        if (std::find(commutingMaterials_.begin(), commutingMaterials_.end(), command->getMaterialId()) ==
            commutingMaterials_.end())
            commutingMaterials_.push_back(command->getMaterialId());
    // Materials are taken in order of first appearance, and commands within one keep their order:
    // ids 7, 9, 7, 3, 9 are queued as 7, 7, 9, 9, 3. That gives three runs of equal material
    // instead of five.
    for (uint32_t material : commutingMaterials_)
        for (QuadCommand* command : commutingOrder_)
            if (command->getMaterialId() == material)
                queueQuadCommand(command);
    commutingOrder_.clear();
}

void Renderer::appendQuads(QuadCommand* command, int64_t firstQuad, int64_t quadCount)
{
    // The caller must have made sure that quadCount more quads fit; nothing is checked here.
    // firstQuad lets a large command be added piece by piece.
    const ColorTexQuad* source = command->getQuads() + firstQuad;
    ColorTexVertex* out = &quadVerts_[static_cast<size_t>(numberQuads_) * 4];
    const float* m = command->getModelView().m;
    for (int64_t q = 0; q < quadCount; ++q)
        transformVertices(m, &source[q].tl, out + q * 4, 4); // a quad is its four vertices in a row
    // Each piece gets its own entry with its own count, so one command can appear in several
    // batches.
    queuedQuadCommands_.push_back({command, static_cast<int>(quadCount)});
    numberQuads_ += static_cast<int>(quadCount);
}

void Renderer::fillVerticesAndIndices(const TrianglesCommand* command)
{
    const TrianglesCommand::Triangles& triangles = command->getTriangles();
    const auto vertexCount = static_cast<size_t>(triangles.vertCount);
    const auto indexCount = static_cast<size_t>(triangles.indexCount);
    // Room for the vertices and indices is checked in processRenderCommand() before this call.
    transformVertices(command->getModelView().m, triangles.verts, &verts_[static_cast<size_t>(filledVertex_)],
                      vertexCount);
    // indices_ mirrors the GL index buffer; a batch that writes back what the buffer holds (the
    // same commands' indices at the same offsets, frame after frame) need not upload them again.
    const auto offset = static_cast<uint16_t>(filledVertex_);
    uint16_t* indexOut = &indices_[static_cast<size_t>(filledIndex_)];
    unsigned differs = 0;
    for (size_t i = 0; i < indexCount; ++i)
    {
        // Indices count from the command's own first vertex, so they are shifted to where its
        // vertices land: with 8 vertices already in the batch, index 2 becomes 10.
        const auto index = static_cast<uint16_t>(triangles.indices[i] + offset);
        // XOR is non-zero when the old and new index differ; collecting the bits avoids a branch
        // for each index.
        differs |= static_cast<unsigned>(indexOut[i] ^ index);
        indexOut[i] = index;
    }
    // Matching values are not enough beyond the uploaded length. If GL holds 60 indices and the
    // batch grows to 90, the last 30 must be sent even if indices_ already had them.
    if (differs != 0 || static_cast<int64_t>(filledIndex_) + static_cast<int64_t>(indexCount) > uploadedIndices_)
        indicesChanged_ = true;
    filledVertex_ += static_cast<int>(vertexCount);
    filledIndex_ += static_cast<int>(indexCount);
}

void Renderer::flush()
{
    // This comes first because it may add quads, or draw pending triangles to make way for them;
    // the checks below then see the final state.
    flushCommuting();
    if (numberQuads_ > 0)
    {
        flushQuads();
        lastMaterialId_ = 0;
    }
    if (filledIndex_ > 0)
    {
        flushTriangles();
        lastMaterialId_ = 0;
    }
}

void Renderer::flushQuads()
{
    drawBatchedQuads();
}

void Renderer::flushTriangles()
{
    drawBatchedTriangles();
}

void Renderer::uploadVertices(unsigned vertexArray, unsigned vertexBuffer, const ColorTexVertex* vertices, int count)
{
    const auto bytes = static_cast<GLsizeiptr>(sizeof(ColorTexVertex) * static_cast<size_t>(count));
    if (usesVertexArrays_)
    {
        // The attribute layout was recorded in setupBuffers(), so only the data changes here. The
        // vertex array stays bound for the draw that follows.
        GLStateCache::bindVAO(vertexArray);
        gl::BindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
        // Fresh storage, so the driver need not wait for the previous draw from this buffer.
        gl::BufferData(GL_ARRAY_BUFFER, bytes, nullptr, GL_DYNAMIC_DRAW);
        // Mapping is an optional extension and can also fail, so a null result falls back to a
        // plain copy.
        void* mapped = glFunctions().MapBufferOES ? gl::MapBufferOES(GL_ARRAY_BUFFER, GL_WRITE_ONLY_OES) : nullptr;
        if (mapped)
        {
            std::memcpy(mapped, vertices, static_cast<size_t>(bytes));
            gl::UnmapBufferOES(GL_ARRAY_BUFFER);
        }
        else
        {
            gl::BufferSubData(GL_ARRAY_BUFFER, 0, bytes, vertices);
        }
        // Unbinding is harmless to the vertex array object, whose attribute pointers keep their
        // own reference to the buffer.
        gl::BindBuffer(GL_ARRAY_BUFFER, 0);
    }
    else
    {
        // Without vertex array objects, the attribute pointers are set again for every batch,
        // while this buffer is bound. unbindBatchBuffers() releases it after the draw.
        gl::BindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
        gl::BufferData(GL_ARRAY_BUFFER, bytes, vertices, GL_DYNAMIC_DRAW);
        GLStateCache::enableVertexAttribs(kVertexAttribMaskPosColorTex);
        setColorTexVertexAttribPointers();
    }
}

void Renderer::drawIndices(int64_t start, int64_t count)
{
    // GL wants the start as a byte offset into the bound index buffer: index 12 becomes 24, at 2
    // bytes each.
    gl::DrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_SHORT,
                     reinterpret_cast<const void*>(static_cast<uintptr_t>(start) * sizeof(uint16_t)));
    addDrawnBatches(1);
    // The statistic counts indices rather than distinct vertices, so one quad adds 6.
    addDrawnVertices(static_cast<unsigned>(count));
}

void Renderer::unbindBatchBuffers()
{
    if (usesVertexArrays_)
    {
        // Unbinding the vertex array object takes its index buffer binding out of use as well, so
        // no separate call is needed.
        GLStateCache::bindVAO(0);
    }
    else
    {
        gl::BindBuffer(GL_ARRAY_BUFFER, 0);
        gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
}

void Renderer::drawBatchedTriangles()
{
    if (filledVertex_ > 0 && filledIndex_ > 0 && !queuedTriangleCommands_.empty())
    {
        uploadVertices(buffersVAO_, buffersVBO_[0], verts_.data(), filledVertex_);
        // The vertex array object bound by the upload holds the index buffer's binding.
        if (!usesVertexArrays_)
            gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffersVBO_[1]);
        // Uploading needs the index buffer bound, either through the vertex array object or by the
        // call above. When fillVerticesAndIndices() found no difference, the buffer already holds
        // this batch.
        if (indicesChanged_)
        {
            gl::BufferData(GL_ELEMENT_ARRAY_BUFFER,
                           static_cast<GLsizeiptr>(sizeof(uint16_t) * static_cast<size_t>(filledIndex_)),
                           indices_.data(), GL_STATIC_DRAW);
            uploadedIndices_ = filledIndex_;
            indicesChanged_ = false;
        }
        // Commands were queued in the same order as their indices were written, so adding up their
        // index counts gives each one's place in the buffer.
        drawRuns(
            queuedTriangleCommands_, [](const TrianglesCommand* command) { return command->getMaterialId(); },
            [](const TrianglesCommand* command) { return command->getIndexCount(); },
            [](const TrianglesCommand* command) { command->applyMaterial(); });
        unbindBatchBuffers();
    }
    // The counters are reset even when nothing was drawn, so the next batch starts at offset 0.
    queuedTriangleCommands_.clear();
    filledVertex_ = 0;
    filledIndex_ = 0;
}

void Renderer::drawBatchedQuads()
{
    if (numberQuads_ > 0 && !queuedQuadCommands_.empty())
    {
        // Only the vertices in use are sent, 4 for each quad; the index buffer keeps the pattern
        // written by setupGLResources().
        uploadVertices(quadVAO_, quadbuffersVBO_[0], quadVerts_.data(), numberQuads_ * 4);
        if (usesVertexArrays_)
            GLStateCache::bindVAO(quadVAO_);
        else
            gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadbuffersVBO_[1]);
        // Each entry covers 6 indices for every quad, so a piece of 3 quads spans 18.
        drawRuns(
            queuedQuadCommands_, [](const QuadBatchEntry& entry) { return entry.command->getMaterialId(); },
            [](const QuadBatchEntry& entry) { return static_cast<int64_t>(entry.quadCount) * 6; },
            [](const QuadBatchEntry& entry) { entry.command->applyMaterial(); });
        unbindBatchBuffers();
    }
    queuedQuadCommands_.clear();
    numberQuads_ = 0;
}

void Renderer::clear()
{
    // glClear obeys the depth mask, so depth writes must be on for the depth buffer to be cleared.
    // They are switched off again afterwards, and the default block is told.
    gl::DepthMask(GL_TRUE);
    gl::ClearColor(clearColor_.r, clearColor_.g, clearColor_.b, clearColor_.a);
    gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    gl::DepthMask(GL_FALSE);
    if (RenderState::StateBlock* defaults = defaultState())
        defaults->setDepthWrite(false);
}

void Renderer::setDepthTestFor2D(bool enabled)
{
    RenderState::StateBlock* defaults = defaultState();
    if (enabled)
    {
        gl::ClearDepthf(1.0f);
        gl::Enable(GL_DEPTH_TEST);
        // Less-or-equal lets a later 2D draw at the same depth cover an earlier one. The depth
        // function is not changed back when the test is disabled.
        gl::DepthFunc(GL_LEQUAL);
        if (defaults)
        {
            defaults->setDepthTest(true);
            defaults->setDepthFunction(GL_LEQUAL);
        }
    }
    else
    {
        gl::Disable(GL_DEPTH_TEST);
        if (defaults)
            defaults->setDepthTest(false);
    }
    // applyDepthFor2D() reads this flag when a queue is walked, so the setting outlasts state
    // changes made by 3D groups.
    isDepthTestFor2D_ = enabled;
}

std::vector<Renderer::QueuedCommandInfo> Renderer::describeQueuedCommands()
{
    // Sorting here makes the listing follow the order within each group that render() would use.
    // It must be called before render(), which empties the queues, and sorting again later changes
    // nothing because the sort is stable.
    for (CommandQueue& queue : renderGroups_)
        queue.sort();
    std::vector<QueuedCommandInfo> out;
    describeQueue(0, out);
    return out;
}

void Renderer::describeQueue(int queueId, std::vector<QueuedCommandInfo>& out)
{
    const CommandQueue& queue = renderGroups_[static_cast<size_t>(queueId)];
    for (int group = 0; group < CommandQueue::QUEUE_COUNT; ++group)
    {
        for (RenderCommand* command : queue.getSubQueue(static_cast<CommandQueue::QueueGroup>(group)))
        {
            QueuedCommandInfo info;
            info.type = static_cast<int>(command->getType());
            info.globalOrder = command->getGlobalOrder();
            info.queueId = queueId;
            if (command->getType() == RenderCommand::Type::QUAD_COMMAND)
            {
                auto* quads = static_cast<QuadCommand*>(command);
                info.materialId = quads->getMaterialId();
                info.vertexCount = quads->getQuadCount() * 4;
            }
            else if (command->getType() == RenderCommand::Type::TRIANGLES_COMMAND)
            {
                auto* triangles = static_cast<TrianglesCommand*>(command);
                info.materialId = triangles->getMaterialId();
                info.vertexCount = triangles->getVertexCount();
            }
            else if (command->getType() == RenderCommand::Type::BATCH_COMMAND)
            {
                const TextureAtlas* atlas = static_cast<BatchCommand*>(command)->getTextureAtlas();
                // A batch command without an atlas reports zero vertices.
                info.vertexCount = atlas ? atlas->getTotalQuads() * 4 : 0;
            }
            out.push_back(info);
            // The contents of a group are listed directly after the group command, using the same
            // id check as processRenderCommand().
            if (command->getType() == RenderCommand::Type::GROUP_COMMAND)
            {
                const int id = static_cast<GroupCommand*>(command)->getRenderQueueId();
                if (id > 0 && static_cast<size_t>(id) < renderGroups_.size())
                    describeQueue(id, out);
            }
        }
    }
}

bool Renderer::isVisibleOnScreen(const Mat4& transform, const Size& size) const
{
    // The view stored by beginCulling() is reused only while its camera is the one being visited;
    // otherwise a temporary view is built below.
    if (culling_.camera && culling_.camera == Camera::getVisitingCamera())
        return isVisibleIn(culling_, transform, size);
    Director* director = Director::getInstance();
    Scene* scene = director->getRunningScene();
    Camera* camera = Camera::getVisitingCamera();
    // Culling applies only to the scene's default camera; under another camera every node counts
    // as visible.
    if (scene && camera && camera != scene->getDefaultCamera())
        return true;
    if (!camera)
        camera = scene ? scene->getDefaultCamera() : nullptr;
    // Nothing to project through: draw rather than guess.
    if (!camera)
        return true;
    CullingView view;
    view.camera = camera;
    view.viewProjection = camera->getViewProjectionMatrix();
    view.winSize = director->getWinSize();
    view.visibleOrigin = director->getVisibleOrigin();
    view.visibleSize = director->getVisibleSize();
    return isVisibleIn(view, transform, size);
}

void Renderer::beginCulling(const Camera* camera, const Mat4& viewProjection)
{
    Director* director = Director::getInstance();
    Scene* scene = director->getRunningScene();
    // These values are a snapshot: after a change to the camera's matrix or the window,
    // beginCulling() must be called again for the checks to follow it.
    culling_.camera = camera;
    culling_.culls = !(scene && camera && camera != scene->getDefaultCamera());
    culling_.viewProjection = viewProjection;
    culling_.winSize = director->getWinSize();
    culling_.visibleOrigin = director->getVisibleOrigin();
    culling_.visibleSize = director->getVisibleSize();
}

bool Renderer::isVisibleIn(const CullingView& view, const Mat4& transform, const Size& size) const
{
    if (!view.culls)
        return true;
    // Tests a single point, the node's projected centre, against a visible area widened by the
    // node's half extents, instead of projecting all four corners.
    const float hw = size.width / 2;
    const float hh = size.height / 2;
    float centre[3];
    MathUtil::transformVec4(transform.m, hw, hh, 0.0f, 1.0f, centre);
    const Vec2 onScreen =
        Camera::projectToScreen(view.viewProjection, view.winSize, Vec3(centre[0], centre[1], centre[2]));

    const float* m = transform.m;
    // Two corner directions are enough, since the other two are their negatives. A 100 x 50 node
    // has half extents 50 and 25; turned by 90 degrees (m0 = m5 = 0, m1 = 1, m4 = -1) it gets ew =
    // 25 and eh = 50.
    const float ew = std::max(std::fabs(hw * m[0] + hh * m[4]), std::fabs(hw * m[0] - hh * m[4]));
    const float eh = std::max(std::fabs(hw * m[1] + hh * m[5]), std::fabs(hw * m[1] - hh * m[5]));

    // For a visible area of 480 x 320 at the origin with ew = 50 and eh = 25, the test area starts
    // at (-50, -25) and measures 580 x 370. A centre at x = -40 can still pass, while one at x =
    // -60 is culled.
    const Rect area(view.visibleOrigin.x - ew, view.visibleOrigin.y - eh, view.visibleSize.width + 2 * ew,
                    view.visibleSize.height + 2 * eh);
    return area.containsPoint(onScreen);
}

} // namespace e2d
