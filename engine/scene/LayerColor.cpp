/*
 * Draws a layer as a rectangle of one colour from four vertices held in the object. Size changes
 * write squareVertices_, colour changes write squareColors_, and draw transforms the corners into
 * noMVPVertices_ and submits a command whose callback, onDraw, passes the arrays to GL. They are
 * read from the layer's own memory, so the layer must outlive the submitted command.
 */
#include "scene/LayerColor.h"

#include "core/Director.h"
#include "renderer/GLFunctions.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"
#include "renderer/GLStateCache.h"
#include "renderer/Renderer.h"

#include <cstdio>
#include <new>

namespace e2d {

// The vertices go to GL as packed floats.
static_assert(sizeof(Vec3) == 3 * sizeof(float) && sizeof(Color4F) == 4 * sizeof(float));

LayerColor* LayerColor::create()
{
    LayerColor* layer = new (std::nothrow) LayerColor();
    if (layer && layer->init())
    {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

LayerColor* LayerColor::createWithColor(const Color4B& color)
{
    LayerColor* layer = new (std::nothrow) LayerColor();
    if (layer && layer->initWithColor(color))
    {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

LayerColor* LayerColor::createWithColorAndSize(const Color4B& color, float width, float height)
{
    LayerColor* layer = new (std::nothrow) LayerColor();
    if (layer && layer->initWithColor(color, width, height))
    {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

LayerColor::LayerColor() = default;

LayerColor::~LayerColor() = default;

std::string LayerColor::getDescription() const
{
    char text[64];
    snprintf(text, sizeof(text), "<LayerColor | Tag = %d>", tag_);
    return text;
}

bool LayerColor::init()
{
    const Size& win = director_->getWinSize();
    return initWithColor(Color4B(0, 0, 0, 0), win.width, win.height);
}

bool LayerColor::initWithColor(const Color4B& color)
{
    const Size& win = director_->getWinSize();
    return initWithColor(color, win.width, win.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height)
{
    Layer::init();
    // Suits updateColor, which stores the colour channels without multiplying them by the opacity.
    blendFunc_ = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    // The displayed values must be set before updateColor below, which reads them and not the real
    // ones.
    realColor_ = displayedColor_ = Color3B(color.r, color.g, color.b);
    realOpacity_ = displayedOpacity_ = color.a;
    // setContentSize writes only the components that depend on the size, so the rest must be zero
    // beforehand.
    for (Vec2& corner : squareVertices_)
        corner = Vec2(0.0f, 0.0f);
    updateColor();
    setContentSize(Size(width, height));
    setGLProgramState(GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_COLOR_NO_MVP));
    return true;
}

void LayerColor::setContentSize(const Size& size)
{
    // The corner order suits a triangle strip: a 100 x 50 layer gives (0,0), (100,0), (0,50),
    // (100,50), drawn as triangles 0-1-2 and 1-2-3.
    squareVertices_[1].x = size.width;
    squareVertices_[2].y = size.height;
    squareVertices_[3].x = size.width;
    squareVertices_[3].y = size.height;
    Layer::setContentSize(size);
}

void LayerColor::updateColor()
{
    // Scales bytes to the 0..1 range, so 51 becomes 0.2.
    const Color4F color(displayedColor_.r / 255.0f, displayedColor_.g / 255.0f, displayedColor_.b / 255.0f,
                        displayedOpacity_ / 255.0f);
    for (Color4F& corner : squareColors_)
        corner = color;
}

void LayerColor::draw(Renderer* renderer, const Mat4& transform, uint32_t flags)
{
    customCommand_.init(globalZOrder_, transform, flags);
    customCommand_.func = [this] { onDraw(); };
    // Kept in a member because onDraw takes no arguments and needs the transform for the uniforms.
    drawTransform_ = transform;
    renderer->addCommand(&customCommand_);

    // The corners are filled after addCommand, so this relies on the callback running later and
    // not inside that call.
    for (int i = 0; i < 4; ++i)
    {
        Vec4 p;
        modelViewTransform_.transformVector(Vec4(squareVertices_[i].x, squareVertices_[i].y, positionZ_, 1.0f), &p);
        // A zero w is replaced by 1 to avoid dividing by zero; when w is 1 the division changes
        // nothing.
        const float w = p.w != 0.0f ? p.w : 1.0f;
        noMVPVertices_[i] = Vec3(p.x / w, p.y / w, p.z / w);
    }
}

void LayerColor::onDraw()
{
    GLProgram* program = getGLProgram();
    if (!program)
        return;
    program->use();
    program->setBuiltinUniforms(drawTransform_);

    GLStateCache::enableVertexAttribs((1u << GLProgram::VERTEX_ATTRIB_POSITION) |
                                      (1u << GLProgram::VERTEX_ATTRIB_COLOR));
    // With no buffer bound, GL takes the two pointers below as client memory addresses, not as
    // offsets into a buffer. Their stride of 0 means tightly packed, which the size assertion
    // above guarantees.
    gl::BindBuffer(GL_ARRAY_BUFFER, 0);
    gl::VertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, 0, noMVPVertices_);
    gl::VertexAttribPointer(GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_FLOAT, GL_FALSE, 0, squareColors_);
    GLStateCache::blendFunc(blendFunc_.src, blendFunc_.dst);
    gl::DrawArrays(GL_TRIANGLE_STRIP, 0, 4);

    Renderer* renderer = director_->getRenderer();
    renderer->addDrawnBatches(1);
    renderer->addDrawnVertices(4);
}

} // namespace e2d
