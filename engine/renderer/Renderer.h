#pragma once

#include "core/Color.h"
#include "math/Mat4.h"
#include "math/Size.h"
#include "math/Vec2.h"
#include "renderer/ColorTexVertex.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

namespace e2d {

class Camera;
class GroupCommandManager;
class QuadCommand;
class RenderCommand;
class TrianglesCommand;

// One render queue: five lists of command pointers (not owned) in drawing order, and the GL
// state saved while the queue draws.
class CommandQueue
{
public:
    enum QueueGroup
    {
        GLOBALZ_NEG = 0,
        OPAQUE_3D = 1,
        TRANSPARENT_3D = 2,
        GLOBALZ_ZERO = 3,
        GLOBALZ_POS = 4,
        QUEUE_COUNT = 5,
    };

    void push_back(RenderCommand* command);
    size_t size() const;
    // Negative and positive lists by ascending global z, transparent 3D by descending depth.
    void sort();
    const std::vector<RenderCommand*>& getSubQueue(QueueGroup group) const { return commands_[group]; }
    void clear();
    void saveRenderState();
    void restoreRenderState();

private:
    std::vector<RenderCommand*> commands_[QUEUE_COUNT];
    bool isCullEnabled_ = false;
    bool isDepthEnabled_ = false;
    bool isDepthWrite_ = false;
};

// Turns the render commands submitted during a frame's visit into GL draw calls: sorts them by
// global z (and depth), merges consecutive quad or triangle commands of one material into one
// draw call through two large vertex buffers, and empties the queues after drawing.
// Main thread only.
class Renderer
{
public:
    static constexpr int kVboSize = 65536;                 // vertices per batch
    static constexpr int kIndexVboSize = kVboSize * 6 / 4; // indices per batch
    static constexpr int kMaxQuads = kVboSize / 4;

    // What the queues hold, in drawing order; for tests of the draw order.
    struct QueuedCommandInfo
    {
        int type = 0;
        float globalOrder = 0.0f;
        uint32_t materialId = 0;
        int64_t vertexCount = 0;
        int queueId = 0;
    };

    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Fills the quad indices and creates the GL buffers; needs a current context.
    void setupGLResources();

    // Appends to the queue on top of the group stack. The command must live until render().
    void addCommand(RenderCommand* command);
    void pushGroup(int renderQueueId);
    void popGroup();
    int newRenderQueue();

    void render();
    void clear();
    void setDepthTestFor2D(bool enabled);
    bool isDepthTestFor2D() const { return isDepthTestFor2D_; }
    bool isRendering() const { return isRendering_; }
    // The culling test drawing nodes run before they submit: whether a box of `size` at the
    // origin of `transform` can show in the visible area. Other cameras never cull.
    bool isVisibleOnScreen(const Mat4& transform, const Size& size) const;
    // While a camera's visit runs, the culling test reads this copy of its view-projection and of
    // the visible area instead of asking the camera and the Director for every node. The matrix
    // is the one the visit draws with. endCulling returns to asking.
    void beginCulling(const Camera* camera, const Mat4& viewProjection);
    void endCulling() { culling_.camera = nullptr; }

    // The queued commands of queue 0 (groups expanded) in the order render() would draw them.
    std::vector<QueuedCommandInfo> describeQueuedCommands();

    void setClearColor(const Color4F& color) { clearColor_ = color; }
    const Color4F& getClearColor() const { return clearColor_; }
    GroupCommandManager* getGroupCommandManager() const { return groupCommandManager_; }

    void addDrawnBatches(unsigned count) { drawnBatches_ += count; }
    void addDrawnVertices(unsigned count) { drawnVertices_ += count; }
    void clearDrawStats();
    unsigned getDrawnBatches() const { return drawnBatches_; }
    unsigned getDrawnVertices() const { return drawnVertices_; }

private:
    void setupBuffers(bool withVertexArrays);
    void visitRenderQueue(CommandQueue& queue);
    void processRenderCommand(RenderCommand* command);
    void queueQuadCommand(QuadCommand* command);
    // Queues the held run of commuting quad commands, grouped by material in the order each
    // material first appears.
    void flushCommuting();
    void applyDepthFor2D();
    void appendQuads(QuadCommand* command, int64_t firstQuad, int64_t quadCount);
    void fillVerticesAndIndices(const TrianglesCommand* command);
    void flush();
    void flushQuads();
    void flushTriangles();
    void drawBatchedQuads();
    void drawBatchedTriangles();
    void drawIndices(int64_t start, int64_t count);
    void unbindBatchBuffers();
    // One draw call per run of entries that share a non-zero material id; an entry whose id
    // is 0 or differs from the last applied one applies its material first.
    template <typename Entry, typename MaterialOf, typename IndexCountOf, typename ApplyMaterial>
    void drawRuns(const std::vector<Entry>& entries, MaterialOf materialOf, IndexCountOf indexCountOf,
                  ApplyMaterial applyMaterial)
    {
        int64_t start = 0;
        int64_t count = 0;
        for (const Entry& entry : entries)
        {
            const uint32_t material = materialOf(entry);
            if (material == 0 || material != lastMaterialId_)
            {
                if (count > 0)
                {
                    drawIndices(start, count);
                    start += count;
                    count = 0;
                }
                applyMaterial(entry);
                lastMaterialId_ = material;
            }
            count += indexCountOf(entry);
        }
        if (count > 0)
            drawIndices(start, count);
    }
    void uploadVertices(unsigned vertexArray, unsigned vertexBuffer, const ColorTexVertex* vertices, int count);
    void describeQueue(int queueId, std::vector<QueuedCommandInfo>& out);

    // A quad command's share of the pending quad batch (large commands are split).
    struct QuadBatchEntry
    {
        QuadCommand* command;
        int quadCount;
    };

    struct CullingView
    {
        const Camera* camera = nullptr; // not retained; set for the length of one visit
        bool culls = true;              // false for cameras other than the default one
        Mat4 viewProjection;
        Size winSize;
        Vec2 visibleOrigin;
        Size visibleSize;
    };
    bool isVisibleIn(const CullingView& view, const Mat4& transform, const Size& size) const;

    CullingView culling_;
    Color4F clearColor_{0.0f, 0.0f, 0.0f, 1.0f};
    std::vector<int> commandGroupStack_{0};
    // A deque: a command drawn may make a group (a node made in a touch handled mid-frame), and
    // the queue being walked must stay where it is.
    std::deque<CommandQueue> renderGroups_{1};
    std::vector<TrianglesCommand*> queuedTriangleCommands_;
    std::vector<QuadBatchEntry> queuedQuadCommands_;
    std::vector<QuadCommand*> commuting_;       // a run of commands with one commute key
    std::vector<QuadCommand*> commutingOrder_;  // scratch for flushCommuting
    std::vector<uint32_t> commutingMaterials_; // scratch for flushCommuting
    uint32_t lastMaterialId_ = 0;

    std::vector<ColorTexVertex> verts_;
    std::vector<uint16_t> indices_; // the GL index buffer's copy: its first uploadedIndices_ entries are there
    int uploadedIndices_ = 0;
    bool indicesChanged_ = false; // the pending batch's indices differ from the buffer's
    unsigned buffersVAO_ = 0;
    unsigned buffersVBO_[2] = {0, 0}; // vertices, indices
    int filledVertex_ = 0;
    int filledIndex_ = 0;

    std::vector<ColorTexVertex> quadVerts_;
    std::vector<uint16_t> quadIndices_;
    unsigned quadVAO_ = 0;
    unsigned quadbuffersVBO_[2] = {0, 0};
    int numberQuads_ = 0;

    bool glResourcesReady_ = false;
    bool usesVertexArrays_ = false;
    bool isRendering_ = false;
    bool isDepthTestFor2D_ = false;
    bool loggedOversizeTriangles_ = false; // that warning could fire every frame
    unsigned drawnBatches_ = 0;
    unsigned drawnVertices_ = 0;
    GroupCommandManager* groupCommandManager_ = nullptr; // owned (one reference)
};

} // namespace e2d
