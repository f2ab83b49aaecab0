#include "core/AutoreleasePool.h"
#include "core/Configuration.h"
#include "core/Director.h"
#include "math/Mat4.h"
#include "platform/GLViewImpl.h"
#include "BenchGL.h"
#include "platform/HeadlessGLContext.h"
#include "renderer/BlendFunc.h"
#include "renderer/ColorTexVertex.h"
#include "renderer/GLFunctions.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"
#include "renderer/GLStateCache.h"
#include "renderer/QuadCommand.h"
#include "renderer/RenderState.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <thread>
#include <vector>

// N moving, alpha-blended textured sprites on the 640 x 960 headless surface, drawn two ways in
// the same run, frame by frame in turn so both see the same machine state, and checked to draw
// the same picture first:
// - BM_SceneSprites: N e2d::Sprite nodes in a scene run by Director::mainLoop (the whole engine
//   path: scheduler, visit, culling, triangles commands, batching);
// - BM_SpriteThroughput: one quad command per sprite straight into a Renderer (the command-level
//   path without nodes);
// - against "hand-written": the least GLES2 code that draws the same picture: the buffer
//   orphaned (glBufferData with null, Mesa's faster form), the positions written into it and
//   one draw call (32-bit indices, so 50,000 quads still fit one call).
// A frame is: move the sprites, clear, draw, glFinish and a 1-pixel read (so the software
// rasteriser's work is inside the frame). Counters give the median frame time of each in
// milliseconds and their ratio; the benchmark's own time is the engine's frame. The scene
// benchmark also fits time = base + per-sprite cost over the sizes run so far and reports how
// many sprites each path draws in 16.7 ms. Pin glibc's heap trimming for fair figures:
// GLIBC_TUNABLES=glibc.malloc.trim_threshold=268435456:glibc.malloc.mmap_threshold=33554432

namespace {

// The machine's one-minute load average when the case ends; figures from a busy machine
// read as ratios only.
double loadAverage()
{
    double load = 0;
    return getloadavg(&load, 1) == 1 ? load : -1;
}

constexpr int kSide = 32;
constexpr int kTinySide = 1;
constexpr double kFrameBudget = 1.0 / 60;
constexpr int kWidth = e2d::HeadlessGLContext::kDefaultWidth;
constexpr int kHeight = e2d::HeadlessGLContext::kDefaultHeight;
constexpr int kWarmUpFrames = 3;

const char* const kHandVertexShader = R"(
attribute vec4 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;
uniform mat4 u_projection;
varying vec4 v_color;
varying vec2 v_texCoord;
void main()
{
    gl_Position = u_projection * a_position;
    v_color = a_color;
    v_texCoord = a_texCoord;
}
)";

const char* const kHandFragmentShader = R"(
precision mediump float;
varying vec4 v_color;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
void main()
{
    gl_FragColor = v_color * texture2D(u_texture, v_texCoord);
}
)";

struct Sprite
{
    float x = 0;
    float y = 0;
    float vx = 0;
    float vy = 0;
};

std::vector<Sprite> makeSprites(int count, int side = kSide)
{
    std::mt19937 random(12345);
    std::uniform_real_distribution<float> px(0, float(kWidth - side));
    std::uniform_real_distribution<float> py(0, float(kHeight - side));
    std::uniform_real_distribution<float> speed(-3, 3);
    std::vector<Sprite> sprites(static_cast<size_t>(count));
    for (Sprite& s : sprites)
        s = {px(random), py(random), speed(random), speed(random)};
    return sprites;
}

void move(std::vector<Sprite>& sprites, int side = kSide)
{
    for (Sprite& s : sprites)
    {
        s.x += s.vx;
        s.y += s.vy;
        if (s.x < 0 || s.x > kWidth - side)
            s.vx = -s.vx;
        if (s.y < 0 || s.y > kHeight - side)
            s.vy = -s.vy;
    }
}

e2d::ColorTexQuad quadAt(float x, float y, int side = kSide)
{
    const e2d::Color4B white(255, 255, 255, 255);
    const float s = float(side);
    e2d::ColorTexQuad q;
    q.tl = {e2d::Vec3(x, y + s, 0), white, {0, 0}};
    q.bl = {e2d::Vec3(x, y, 0), white, {0, 1}};
    q.tr = {e2d::Vec3(x + s, y + s, 0), white, {1, 0}};
    q.br = {e2d::Vec3(x + s, y, 0), white, {1, 1}};
    return q;
}

// A soft disc, premultiplied: opaque in the middle, transparent at the corners. A 1-pixel
// texture is a single half-transparent pixel.
e2d::Texture2D* makeTexture(int side = kSide)
{
    std::vector<unsigned char> pixels(size_t(side) * side * 4);
    for (int y = 0; y < side; ++y)
    {
        for (int x = 0; x < side; ++x)
        {
            const float dx = (x + 0.5f) / side - 0.5f;
            const float dy = (y + 0.5f) / side - 0.5f;
            const float alpha =
                side == 1 ? 0.5f : std::clamp(1.0f - 2.0f * std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
            unsigned char* p = &pixels[(size_t(y) * side + x) * 4];
            p[0] = static_cast<unsigned char>(255 * alpha);
            p[1] = static_cast<unsigned char>(160 * alpha);
            p[2] = static_cast<unsigned char>(40 * alpha);
            p[3] = static_cast<unsigned char>(255 * alpha);
        }
    }
    auto* texture = new e2d::Texture2D();
    if (!texture->initWithData(pixels.data(), int64_t(pixels.size()), e2d::Texture2D::PixelFormat::RGBA8888, side,
                               side, e2d::Size(float(side), float(side))))
    {
        texture->release();
        return nullptr;
    }
    return texture;
}

e2d::HeadlessGLContext* glContext()
{
    return arbor::bench::sharedGLContext(kWidth, kHeight);
}

e2d::Mat4 projection()
{
    e2d::Mat4 m;
    e2d::Mat4::createOrthographicOffCenter(0, kWidth, 0, kHeight, -1024, 1024, &m);
    return m;
}

// The engine's path: a quad command per sprite through the renderer.
class RendererScene
{
public:
    RendererScene(int count, e2d::Texture2D* texture)
        : texture_(texture), sprites_(makeSprites(count)), quads_(static_cast<size_t>(count), quadAt(0, 0)),
          commands_(static_cast<size_t>(count))
    {
        renderer_.setupGLResources();
        renderer_.setClearColor(e2d::Color4F(0.0f, 0.0f, 0.0f, 1.0f));
        state_ = e2d::GLProgramState::getOrCreateWithGLProgramName(
            e2d::GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP);
    }

    bool valid() const { return state_ != nullptr; }

    void frame()
    {
        // The other path changed GL behind the cache's back.
        e2d::GLStateCache::invalidateStateCache();
        e2d::Director::getInstance()->loadMatrix(e2d::Director::MatrixStackType::PROJECTION, projection());
        move(sprites_);
        renderer_.clear();
        for (size_t i = 0; i < sprites_.size(); ++i)
        {
            e2d::Mat4 transform;
            e2d::Mat4::createTranslation(sprites_[i].x, sprites_[i].y, 0, &transform);
            commands_[i].init(0, texture_->getName(), state_, e2d::BlendFunc::ALPHA_PREMULTIPLIED, &quads_[i], 1,
                              transform, 0);
            renderer_.addCommand(&commands_[i]);
        }
        renderer_.render();
        submitted = std::chrono::steady_clock::now();
        e2d::gl::Finish();
        glContext()->readPixel(0, 0);
    }

    std::chrono::steady_clock::time_point submitted;

private:
    e2d::Renderer renderer_;
    e2d::Texture2D* texture_ = nullptr; // not retained; outlives the scene
    e2d::GLProgramState* state_ = nullptr;
    std::vector<Sprite> sprites_;
    std::vector<e2d::ColorTexQuad> quads_;
    std::vector<e2d::QuadCommand> commands_;
};

// The whole engine: Sprite nodes in a scene that Director::mainLoop updates, visits and draws.
class SpriteNodeScene
{
public:
    SpriteNodeScene(int count, e2d::Texture2D* texture, int side)
        : sprites_(makeSprites(count, side)), side_(side)
    {
        director_ = e2d::Director::getInstance();
        director_->setOpenGLView(e2d::GLViewImpl::createWithContext(glContext()));
        director_->setProjection(e2d::Director::Projection::_2D);
        // The Director's frame clears the default framebuffer to black, so every path does.
        e2d::Scene* scene = e2d::Scene::create();
        nodes_.reserve(sprites_.size());
        for (size_t i = 0; i < sprites_.size(); ++i)
        {
            e2d::Sprite* sprite = e2d::Sprite::createWithTexture(texture);
            if (!sprite)
                return;
            // The texture holds premultiplied pixels, as the hand-written loop blends them.
            sprite->setBlendFunc(e2d::BlendFunc::ALPHA_PREMULTIPLIED);
            scene->addChild(sprite);
            nodes_.push_back(sprite);
        }
        place();
        director_->runWithScene(scene);
        valid_ = true;
    }

    ~SpriteNodeScene()
    {
        director_->purgeDirector();
        e2d::PoolManager::getInstance()->getCurrentPool()->clear();
    }

    SpriteNodeScene(const SpriteNodeScene&) = delete;
    SpriteNodeScene& operator=(const SpriteNodeScene&) = delete;

    bool valid() const { return valid_; }

    void frame()
    {
        // The other path changed GL behind the cache's back.
        e2d::GLStateCache::invalidateStateCache();
        move(sprites_, side_);
        place();
        director_->mainLoop();
        submitted = std::chrono::steady_clock::now();
        e2d::gl::Finish();
        glContext()->readPixel(0, 0);
    }

    std::chrono::steady_clock::time_point submitted;

private:
    void place()
    {
        // Anchored at the centre: the quad's corner lands where the hand-written loop puts it.
        const float half = side_ / 2.0f;
        for (size_t i = 0; i < nodes_.size(); ++i)
            nodes_[i]->setPositionXY(sprites_[i].x + half, sprites_[i].y + half);
    }

    e2d::Director* director_ = nullptr;
    std::vector<Sprite> sprites_;
    std::vector<e2d::Sprite*> nodes_; // held by the scene
    int side_ = kSide;
    bool valid_ = false;
};

// The least GLES2 code that draws the same picture.
class HandWrittenScene
{
public:
    HandWrittenScene(int count, e2d::Texture2D* texture, int side = kSide)
        : texture_(texture), sprites_(makeSprites(count, side)), vertices_(static_cast<size_t>(count)), side_(side)
    {
        program_ = link();
        if (!program_)
            return;
        e2d::gl::UseProgram(program_);
        projectionLocation_ = e2d::gl::GetUniformLocation(program_, "u_projection");
        e2d::gl::Uniform1i(e2d::gl::GetUniformLocation(program_, "u_texture"), 0);
        std::vector<uint32_t> indices(size_t(count) * 6);
        for (uint32_t q = 0; q < uint32_t(count); ++q)
        {
            const uint32_t quad[6] = {4 * q, 4 * q + 1, 4 * q + 2, 4 * q + 3, 4 * q + 2, 4 * q + 1};
            std::copy(quad, quad + 6, &indices[size_t(q) * 6]);
        }
        e2d::gl::GenBuffers(2, buffers_);
        e2d::gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers_[1]);
        e2d::gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint32_t)), indices.data(),
                            GL_STATIC_DRAW);
        e2d::gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }

    ~HandWrittenScene()
    {
        if (buffers_[0])
            e2d::gl::DeleteBuffers(2, buffers_);
        if (program_)
            e2d::gl::DeleteProgram(program_);
    }

    HandWrittenScene(const HandWrittenScene&) = delete;
    HandWrittenScene& operator=(const HandWrittenScene&) = delete;

    bool valid() const { return program_ != 0; }

    void frame()
    {
        move(sprites_, side_);
        for (size_t i = 0; i < sprites_.size(); ++i)
            vertices_[i] = quadAt(sprites_[i].x, sprites_[i].y, side_);
        e2d::gl::BindFramebuffer(GL_FRAMEBUFFER, glContext()->getFramebuffer());
        e2d::gl::Viewport(0, 0, kWidth, kHeight);
        e2d::gl::ClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        e2d::gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        e2d::gl::Disable(GL_DEPTH_TEST);
        e2d::gl::Enable(GL_BLEND);
        e2d::gl::BlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        e2d::gl::UseProgram(program_);
        const e2d::Mat4 p = projection();
        e2d::gl::UniformMatrix4fv(projectionLocation_, 1, GL_FALSE, p.m);
        e2d::gl::ActiveTexture(GL_TEXTURE0);
        e2d::gl::BindTexture(GL_TEXTURE_2D, texture_->getName());
        e2d::gl::BindBuffer(GL_ARRAY_BUFFER, buffers_[0]);
        const auto bytes = GLsizeiptr(vertices_.size() * sizeof(e2d::ColorTexQuad));
        // Orphaning first lets the driver hand out fresh storage instead of waiting on the old.
        e2d::gl::BufferData(GL_ARRAY_BUFFER, bytes, nullptr, GL_DYNAMIC_DRAW);
        e2d::gl::BufferSubData(GL_ARRAY_BUFFER, 0, bytes, vertices_.data());
        constexpr GLsizei stride = sizeof(e2d::ColorTexVertex);
        e2d::gl::EnableVertexAttribArray(0);
        e2d::gl::EnableVertexAttribArray(1);
        e2d::gl::EnableVertexAttribArray(2);
        e2d::gl::VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
        e2d::gl::VertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<const void*>(12));
        e2d::gl::VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(16));
        e2d::gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers_[1]);
        e2d::gl::DrawElements(GL_TRIANGLES, GLsizei(sprites_.size() * 6), GL_UNSIGNED_INT, nullptr);
        e2d::gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        e2d::gl::BindBuffer(GL_ARRAY_BUFFER, 0);
        submitted = std::chrono::steady_clock::now();
        e2d::gl::Finish();
        glContext()->readPixel(0, 0);
    }

    std::chrono::steady_clock::time_point submitted;

private:
    static GLuint compile(GLenum type, const char* source)
    {
        const GLuint shader = e2d::gl::CreateShader(type);
        e2d::gl::ShaderSource(shader, 1, &source, nullptr);
        e2d::gl::CompileShader(shader);
        GLint ok = GL_FALSE;
        e2d::gl::GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
        if (!ok)
        {
            e2d::gl::DeleteShader(shader);
            return 0;
        }
        return shader;
    }

    static GLuint link()
    {
        const GLuint vertex = compile(GL_VERTEX_SHADER, kHandVertexShader);
        const GLuint fragment = compile(GL_FRAGMENT_SHADER, kHandFragmentShader);
        if (!vertex || !fragment)
            return 0;
        const GLuint program = e2d::gl::CreateProgram();
        e2d::gl::AttachShader(program, vertex);
        e2d::gl::AttachShader(program, fragment);
        e2d::gl::BindAttribLocation(program, 0, "a_position");
        e2d::gl::BindAttribLocation(program, 1, "a_color");
        e2d::gl::BindAttribLocation(program, 2, "a_texCoord");
        e2d::gl::LinkProgram(program);
        e2d::gl::DeleteShader(vertex);
        e2d::gl::DeleteShader(fragment);
        GLint ok = GL_FALSE;
        e2d::gl::GetProgramiv(program, GL_LINK_STATUS, &ok);
        if (!ok)
        {
            e2d::gl::DeleteProgram(program);
            return 0;
        }
        return program;
    }

    e2d::Texture2D* texture_ = nullptr; // not retained; outlives the scene
    std::vector<Sprite> sprites_;
    std::vector<e2d::ColorTexQuad> vertices_;
    GLuint program_ = 0;
    GLint projectionLocation_ = -1;
    GLuint buffers_[2] = {0, 0}; // vertices, indices
    int side_ = kSide;
};

double medianOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Per channel within 2 of each other (rounding in the blend may differ by one step), allowing
// one pixel in 10,000 to differ more: a sprite's corner computed through its node transform can
// land on the other side of a pixel centre.
bool samePicture(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    if (a.size() != b.size())
        return false;
    size_t differing = 0;
    for (size_t i = 0; i + 3 < a.size(); i += 4)
    {
        for (size_t c = 0; c < 4; ++c)
        {
            if (std::abs(int(a[i + c]) - int(b[i + c])) > 2)
            {
                ++differing;
                break;
            }
        }
    }
    return differing <= a.size() / 4 / 10000;
}

struct FrameTimes
{
    std::vector<double> frame;
    std::vector<double> submit; // up to glFinish: our CPU side and the driver's queuing
};

template <typename Scene>
double timeFrame(Scene& scene, FrameTimes& times)
{
    const auto start = std::chrono::steady_clock::now();
    scene.frame();
    const double frame = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    times.frame.push_back(frame);
    times.submit.push_back(std::chrono::duration<double>(scene.submitted - start).count());
    return frame;
}

struct Medians
{
    double engine = 0;
    double hand = 0;
};

// Warms both paths up, checks they draw the same picture, then times them frame by frame in
// turn. Reports through the state's counters; false (with the error set) when the pictures
// differ.
template <typename EngineScene>
bool compare(benchmark::State& state, EngineScene& engine, HandWrittenScene& hand, Medians* medians)
{
    for (int i = 0; i < kWarmUpFrames; ++i)
    {
        engine.frame();
        hand.frame();
    }
    // Both have moved their sprites alike; the comparison is only fair if the pictures match.
    engine.frame();
    const std::vector<uint8_t> enginePixels = glContext()->readPixels();
    hand.frame();
    if (!samePicture(enginePixels, glContext()->readPixels()))
    {
        state.SkipWithError("the two paths draw different pictures");
        return false;
    }
    FrameTimes engineTimes;
    FrameTimes handTimes;
    bool engineFirst = true;
    for (auto _ : state)
    {
        // Alternating who goes first keeps any after-effect of the other path out of the
        // comparison.
        double engineTime = 0;
        if (engineFirst)
        {
            engineTime = timeFrame(engine, engineTimes);
            timeFrame(hand, handTimes);
        }
        else
        {
            timeFrame(hand, handTimes);
            engineTime = timeFrame(engine, engineTimes);
        }
        engineFirst = !engineFirst;
        state.SetIterationTime(engineTime);
    }
    medians->engine = medianOf(engineTimes.frame);
    medians->hand = medianOf(handTimes.frame);
    state.counters["engine_ms"] = medians->engine * 1e3;
    state.counters["handwritten_ms"] = medians->hand * 1e3;
    state.counters["ratio"] = medians->hand > 0 ? medians->engine / medians->hand : 0;
    state.counters["engine_submit_ms"] = medianOf(engineTimes.submit) * 1e3;
    state.counters["handwritten_submit_ms"] = medianOf(handTimes.submit) * 1e3;
    state.counters["cores"] = double(std::thread::hardware_concurrency());
    state.counters["load_1min"] = loadAverage();
    return true;
}

bool glReady(benchmark::State& state)
{
    if (!glContext())
    {
        state.SkipWithError("no headless GL context");
        return false;
    }
    // A Director purged by an earlier run took the GPU facts and the render state with it.
    e2d::Configuration::getInstance()->gatherGPUInfo();
    e2d::RenderState::initialize();
    if (!e2d::Configuration::getInstance()->checkForGLExtension("GL_OES_element_index_uint"))
    {
        state.SkipWithError("32-bit indices unsupported: the hand-written loop cannot draw in one call");
        return false;
    }
    return true;
}

void BM_SpriteThroughput(benchmark::State& state)
{
    if (!glReady(state))
        return;
    const int count = static_cast<int>(state.range(0));
    e2d::Texture2D* texture = makeTexture();
    if (!texture)
    {
        state.SkipWithError("texture creation failed");
        return;
    }
    {
        RendererScene engine(count, texture);
        HandWrittenScene hand(count, texture);
        Medians medians;
        if (!engine.valid() || !hand.valid())
            state.SkipWithError("program set-up failed");
        else
            compare(state, engine, hand, &medians);
    }
    e2d::GLProgramStateCache::destroyInstance();
    texture->release();
}
BENCHMARK(BM_SpriteThroughput)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(50000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

// Medians per sprite side and count, for the fit of what fits in one frame.
std::map<int, std::map<int, Medians>>& sceneResults()
{
    static std::map<int, std::map<int, Medians>> results;
    return results;
}

// Least-squares fit of time = base + cost × count; the count whose time is the frame budget.
double spritesInBudget(const std::map<int, Medians>& points, double Medians::*path)
{
    if (points.size() < 2)
        return 0;
    double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (const auto& [count, medians] : points)
    {
        const double x = count;
        const double y = medians.*path;
        n += 1;
        sx += x;
        sy += y;
        sxx += x * x;
        sxy += x * y;
    }
    const double cost = (n * sxy - sx * sy) / (n * sxx - sx * sx);
    const double base = (sy - cost * sx) / n;
    return cost > 0 ? (kFrameBudget - base) / cost : 0;
}

// Arguments: sprite count, sprite side in pixels.
void BM_SceneSprites(benchmark::State& state)
{
    if (!glReady(state))
        return;
    const int count = static_cast<int>(state.range(0));
    const int side = static_cast<int>(state.range(1));
    e2d::Texture2D* texture = makeTexture(side);
    if (!texture)
    {
        state.SkipWithError("texture creation failed");
        return;
    }
    {
        HandWrittenScene hand(count, texture, side);
        SpriteNodeScene engine(count, texture, side);
        Medians medians;
        if (!engine.valid() || !hand.valid())
        {
            state.SkipWithError("set-up failed");
        }
        else if (compare(state, engine, hand, &medians))
        {
            auto& points = sceneResults()[side];
            points[count] = medians;
            if (points.size() >= 2)
            {
                state.counters["engine_sprites_in_16.7ms"] = spritesInBudget(points, &Medians::engine);
                state.counters["handwritten_sprites_in_16.7ms"] = spritesInBudget(points, &Medians::hand);
            }
        }
    }
    e2d::GLProgramStateCache::destroyInstance();
    texture->release();
}
BENCHMARK(BM_SceneSprites)
    ->Args({1000, kSide})
    ->Args({10000, kSide})
    ->Args({50000, kSide})
    ->Args({10000, kTinySide})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

} // namespace
