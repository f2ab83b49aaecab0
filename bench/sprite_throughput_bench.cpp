#include "core/Configuration.h"
#include "core/Director.h"
#include "math/Mat4.h"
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

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

// N moving, alpha-blended 32 x 32 textured sprites on the 640 x 960 headless surface, drawn two
// ways in the same run, frame by frame in turn so both see the same machine state:
// - "renderer": one quad command per sprite (its quad in local space, a translation as its
//   model-view matrix, the way a sprite submits itself), merged by the renderer's quad batching;
// - "hand-written": the least GLES2 code that draws the same picture: the positions written
//   straight into one dynamic vertex buffer and one draw call (32-bit indices, so 50,000 quads
//   still fit one call).
// A frame is: move the sprites, clear, submit and draw, glFinish (so the software rasteriser's
// work is inside the frame). Counters give the median frame time of each in milliseconds and
// their ratio; the benchmark's own time is the renderer's frame.

namespace {

constexpr int kSide = 32;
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

std::vector<Sprite> makeSprites(int count)
{
    std::mt19937 random(12345);
    std::uniform_real_distribution<float> px(0, kWidth - kSide);
    std::uniform_real_distribution<float> py(0, kHeight - kSide);
    std::uniform_real_distribution<float> speed(-3, 3);
    std::vector<Sprite> sprites(static_cast<size_t>(count));
    for (Sprite& s : sprites)
        s = {px(random), py(random), speed(random), speed(random)};
    return sprites;
}

void move(std::vector<Sprite>& sprites)
{
    for (Sprite& s : sprites)
    {
        s.x += s.vx;
        s.y += s.vy;
        if (s.x < 0 || s.x > kWidth - kSide)
            s.vx = -s.vx;
        if (s.y < 0 || s.y > kHeight - kSide)
            s.vy = -s.vy;
    }
}

e2d::ColorTexQuad quadAt(float x, float y)
{
    const e2d::Color4B white(255, 255, 255, 255);
    e2d::ColorTexQuad q;
    q.tl = {e2d::Vec3(x, y + kSide, 0), white, {0, 0}};
    q.bl = {e2d::Vec3(x, y, 0), white, {0, 1}};
    q.tr = {e2d::Vec3(x + kSide, y + kSide, 0), white, {1, 0}};
    q.br = {e2d::Vec3(x + kSide, y, 0), white, {1, 1}};
    return q;
}

// A soft disc, premultiplied: opaque in the middle, transparent at the corners.
e2d::Texture2D* makeTexture()
{
    std::vector<unsigned char> pixels(size_t(kSide) * kSide * 4);
    for (int y = 0; y < kSide; ++y)
    {
        for (int x = 0; x < kSide; ++x)
        {
            const float dx = (x + 0.5f) / kSide - 0.5f;
            const float dy = (y + 0.5f) / kSide - 0.5f;
            const float alpha = std::clamp(1.0f - 2.0f * std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
            unsigned char* p = &pixels[(size_t(y) * kSide + x) * 4];
            p[0] = static_cast<unsigned char>(255 * alpha);
            p[1] = static_cast<unsigned char>(160 * alpha);
            p[2] = static_cast<unsigned char>(40 * alpha);
            p[3] = static_cast<unsigned char>(255 * alpha);
        }
    }
    auto* texture = new e2d::Texture2D();
    if (!texture->initWithData(pixels.data(), int64_t(pixels.size()), e2d::Texture2D::PixelFormat::RGBA8888, kSide,
                               kSide, e2d::Size(kSide, kSide)))
    {
        texture->release();
        return nullptr;
    }
    return texture;
}

e2d::HeadlessGLContext* glContext()
{
    static std::unique_ptr<e2d::HeadlessGLContext> context = [] {
        auto created = e2d::HeadlessGLContext::create(kWidth, kHeight);
        if (created)
        {
            e2d::Configuration::getInstance()->gatherGPUInfo();
            e2d::RenderState::initialize();
        }
        return created;
    }();
    return context.get();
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
        renderer_.setClearColor(e2d::Color4F(0.2f, 0.3f, 0.4f, 1.0f));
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

// The least GLES2 code that draws the same picture.
class HandWrittenScene
{
public:
    HandWrittenScene(int count, e2d::Texture2D* texture)
        : texture_(texture), sprites_(makeSprites(count)), vertices_(static_cast<size_t>(count))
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
        move(sprites_);
        for (size_t i = 0; i < sprites_.size(); ++i)
            vertices_[i] = quadAt(sprites_[i].x, sprites_[i].y);
        e2d::gl::ClearColor(0.2f, 0.3f, 0.4f, 1.0f);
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
        e2d::gl::BufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices_.size() * sizeof(e2d::ColorTexQuad)),
                            vertices_.data(), GL_DYNAMIC_DRAW);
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
};

double medianOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Per channel within 2 of each other (rounding in the blend may differ by one step).
bool samePicture(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
    {
        if (std::abs(int(a[i]) - int(b[i])) > 2)
            return false;
    }
    return true;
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

void BM_SpriteThroughput(benchmark::State& state)
{
    if (!glContext())
    {
        state.SkipWithError("no headless GL context");
        return;
    }
    if (!e2d::Configuration::getInstance()->checkForGLExtension("GL_OES_element_index_uint"))
    {
        state.SkipWithError("32-bit indices unsupported: the hand-written loop cannot draw in one call");
        return;
    }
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
        if (!engine.valid() || !hand.valid())
        {
            state.SkipWithError("program set-up failed");
            texture->release();
            return;
        }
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
            texture->release();
            return;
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
        const double engineMedian = medianOf(engineTimes.frame);
        const double handMedian = medianOf(handTimes.frame);
        state.counters["renderer_ms"] = engineMedian * 1e3;
        state.counters["handwritten_ms"] = handMedian * 1e3;
        state.counters["ratio"] = handMedian > 0 ? engineMedian / handMedian : 0;
        state.counters["renderer_submit_ms"] = medianOf(engineTimes.submit) * 1e3;
        state.counters["handwritten_submit_ms"] = medianOf(handTimes.submit) * 1e3;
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

} // namespace
