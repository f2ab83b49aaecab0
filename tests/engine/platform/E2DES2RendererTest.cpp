/*
 * Checks the renderer that makes a surface's framebuffer and renderbuffers, both as a headless
 * context builds it and as a view presents through it. What was built is checked by asking GL for
 * attachment names, storage formats and a pixel, with the right context current. Presenting is
 * checked by counting GL calls or by replacing an entry in the shared table of GL functions. A
 * replaced entry must be put back in the same test, since later tests use the same table.
 */
#include "platform/E2DES2Renderer.h"

#include "platform/E2DEAGLView.h"
#include "platform/HeadlessGLContext.h"
#include "renderer/GLFunctions.h"
#include "support/GLCallCounter.h"
#include "support/GLTest.h"

#include <gtest/gtest.h>

namespace {

using e2d::E2DES2Renderer;
using e2d::HeadlessGLContext;

// Reads from whichever framebuffer is bound to GL_FRAMEBUFFER, so the caller must bind the one it
// means first. The result stays 0 if the query writes nothing, so an empty attachment reads as 0.
GLint attachmentName(GLenum attachment)
{
    GLint name = 0;
    e2d::gl::GetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME,
                                                 &name);
    return name;
}

// Leaves the given renderbuffer bound; a caller cannot count on its earlier binding afterwards.
GLint renderbufferFormat(GLuint renderbuffer)
{
    GLint format = 0;
    e2d::gl::BindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
    e2d::gl::GetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_INTERNAL_FORMAT, &format);
    return format;
}

class E2DES2RendererTest : public e2d::test::GLTest
{
};

TEST_F(E2DES2RendererTest, GameFormatsGiveRGBA8AndOneBufferForDepthAndStencil)
{
    auto surface = HeadlessGLContext::create(8, 8, E2DES2Renderer::kRGBA8, E2DES2Renderer::kDepth24Stencil8);
    ASSERT_NE(surface, nullptr);
    E2DES2Renderer* renderer = surface->getRenderer();
    ASSERT_NE(renderer, nullptr);
    ASSERT_TRUE(surface->makeCurrent());
    EXPECT_EQ(renderer->getBackingWidth(), 8);
    EXPECT_EQ(renderer->getBackingHeight(), 8);
    EXPECT_EQ(renderbufferFormat(renderer->colorRenderBuffer()), static_cast<GLint>(E2DES2Renderer::kRGBA8));
    e2d::gl::BindFramebuffer(GL_FRAMEBUFFER, renderer->defaultFrameBuffer());
    // A name of 0 is ruled out first, as the two comparisons below would otherwise pass with
    // nothing attached.
    ASSERT_NE(renderer->depthBuffer(), 0u);
    // Depth and stencil must name the same buffer, because the packed format keeps 24 depth bits
    // and 8 stencil bits in one storage.
    EXPECT_EQ(attachmentName(GL_DEPTH_ATTACHMENT), static_cast<GLint>(renderer->depthBuffer()));
    EXPECT_EQ(attachmentName(GL_STENCIL_ATTACHMENT), static_cast<GLint>(renderer->depthBuffer()));
    EXPECT_EQ(e2d::gl::CheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    EXPECT_NE(renderer->description().find("size = 8x8"), std::string::npos);
}

TEST_F(E2DES2RendererTest, NoDepthFormatMakesNoDepthBufferAndPresentingDiscardsNothing)
{
    auto surface = HeadlessGLContext::create(8, 8, E2DES2Renderer::kRGBA8, 0);
    ASSERT_NE(surface, nullptr);
    ASSERT_TRUE(surface->makeCurrent());
    EXPECT_EQ(surface->getRenderer()->depthBuffer(), 0u);
    e2d::gl::BindFramebuffer(GL_FRAMEBUFFER, surface->getFramebuffer());
    EXPECT_EQ(attachmentName(GL_DEPTH_ATTACHMENT), 0);

    e2d::E2DEAGLView* view = e2d::E2DEAGLView::viewWithSurface(surface.get());
    ASSERT_NE(view, nullptr);
    view->retain();
    // Made just before the swap, so calls from building the surface and the view are not counted.
    e2d::test::GLCallCounter counter;
    view->swapBuffers();
    EXPECT_EQ(counter.count("glDiscardFramebufferEXT"), 0);
    view->release();
}

TEST_F(E2DES2RendererTest, PresentingWithDepthDiscardsTheDepthOnly)
{
    e2d::E2DEAGLView* view = e2d::E2DEAGLView::viewWithSurface(context());
    ASSERT_NE(view, nullptr);
    view->retain();
    ASSERT_TRUE(view->isDiscardFramebufferSupported()) << "Mesa offers EXT_discard_framebuffer";
    // A lambda converts to a plain function pointer only if it captures nothing, so the
    // replacement reports through statics.
    static GLsizei sCount = 0;
    static GLenum sAttachment = 0;
    e2d::test::GLCallCounter counter;
    auto original = e2d::glFunctions().DiscardFramebufferEXT;
    // The replacement only records its arguments; nothing is discarded while it is in place.
    e2d::glFunctions().DiscardFramebufferEXT = [](GLenum, GLsizei count, const GLenum* attachments) {
        sCount = count;
        sAttachment = attachments[0];
    };
    view->swapBuffers();
    e2d::glFunctions().DiscardFramebufferEXT = original;
    // One attachment, the depth, is passed on. The stencil is left out although this is the call
    // that could name both.
    EXPECT_EQ(sCount, 1);
    EXPECT_EQ(sAttachment, static_cast<GLenum>(GL_DEPTH_ATTACHMENT));
    EXPECT_EQ(counter.count("glFlush"), 1);
    view->release();
}

TEST_F(E2DES2RendererTest, SamplesAreCappedAtTheDriversMaximum)
{
    ASSERT_NE(e2d::glFunctions().RenderbufferStorageMultisample, nullptr);
    auto original = e2d::glFunctions().GetIntegerv;
    // The driver reports 2 samples at most.
    e2d::glFunctions().GetIntegerv = [](GLenum name, GLint* value) {
        if (name == E2DES2Renderer::kMaxSamples)
            *value = 2;
        else
            ::glGetIntegerv(name, value);
    };
    // Four samples are asked for and the limit is 2, so the renderer must use 2.
    auto surface = HeadlessGLContext::create(8, 8, E2DES2Renderer::kRGBA8, E2DES2Renderer::kDepth24Stencil8, true, 4);
    // Put back before the ASSERT, which would otherwise leave the test early with the false limit
    // still in the table.
    e2d::glFunctions().GetIntegerv = original;
    ASSERT_NE(surface, nullptr);
    E2DES2Renderer* renderer = surface->getRenderer();
    EXPECT_TRUE(renderer->isMultiSampling());
    EXPECT_EQ(renderer->getSamplesToUse(), 2u);
    EXPECT_NE(renderer->msaaFrameBuffer(), 0u);
    EXPECT_NE(renderer->msaaColorBuffer(), 0u);

    // The multisampled frame resolves into the default framebuffer.
    e2d::E2DEAGLView* view = e2d::E2DEAGLView::viewWithSurface(surface.get());
    ASSERT_NE(view, nullptr);
    view->retain();
    ASSERT_TRUE(view->makeContextCurrent());
    // The blue goes into the multisampled buffer first; the swap has to resolve it, or the default
    // framebuffer would not show it.
    e2d::gl::ClearColor(0, 0, 1, 1);
    e2d::gl::Clear(GL_COLOR_BUFFER_BIT);
    view->swapBuffers();
    // glReadPixels fails on a multisampled framebuffer, so the resolved one is bound for the read.
    e2d::gl::BindFramebuffer(GL_FRAMEBUFFER, renderer->defaultFrameBuffer());
    unsigned char pixel[4] = {};
    // Reads one pixel near the middle of the 8 x 8 surface; a blue of 1 comes back as 255 and a
    // red of 0 as 0.
    e2d::gl::ReadPixels(4, 4, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(pixel[2], 255);
    EXPECT_EQ(pixel[0], 0);
    view->release();
}

TEST_F(E2DES2RendererTest, RGB565FormatNameGetsRGB565Storage)
{
    EXPECT_EQ(e2d::E2DEAGLView::convertPixelFormat(e2d::kEAGLColorFormatRGB565), E2DES2Renderer::kRGB565);
    EXPECT_EQ(e2d::E2DEAGLView::convertPixelFormat(e2d::kEAGLColorFormatRGBA8), E2DES2Renderer::kRGBA8);
    auto surface = HeadlessGLContext::create(8, 8, E2DES2Renderer::kRGB565, 0);
    ASSERT_NE(surface, nullptr);
    ASSERT_TRUE(surface->makeCurrent());
    // Asking GL for the format checks the storage that was really made, not just the value handed
    // to create.
    EXPECT_EQ(renderbufferFormat(surface->getRenderer()->colorRenderBuffer()),
              static_cast<GLint>(E2DES2Renderer::kRGB565));
}

} // namespace
