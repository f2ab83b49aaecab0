/*
 * Checks a layout's clipping, background layers, layout parameters and cloning. Clipping is tested
 * in two ways: by asking for the rectangle directly, and by drawing a frame with an oversized
 * green layer inside the layouts and reading pixels on both sides of each expected edge. Stencil
 * and scissor clipping are held to the same results, also when nested or when the stencil bits run
 * out. The remaining tests look at the state of the layout and its children, mostly without
 * drawing.
 */
#include "ui/Layout.h"

#include "UiFixture.h"
#include "core/Log.h"
#include "core/ObjectFactory.h"
#include "scene/LayerColor.h"
#include "scene/LayerGradient.h"
#include "ui/LayoutParameter.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace e2d::test {
namespace {

using ui::Layout;
using ui::Widget;

// What a pixel reads where no green layer got through the clipping.
const Color4B kBlack(0, 0, 0, 255);

// The default anchor is (0, 0), so rect.origin is the layout's lower left corner in its parent.
// Passing false for clipping gives a layout that cuts nothing, whatever its type.
Layout* makeLayout(const Rect& rect, Layout::ClippingType type, bool clipping = true)
{
    Layout* layout = Layout::create();
    layout->setContentSize(rect.size);
    layout->setPosition(rect.origin);
    layout->setClippingType(type);
    layout->setClippingEnabled(clipping);
    return layout;
}

// A green layer over the whole screen whatever its parent's place.
LayerColor* flood(Node* parent, const Color4B& color = Color4B::GREEN)
{
    LayerColor* layer = LayerColor::createWithColorAndSize(color, 640, 960);
    // The screen's origin expressed in the parent's space, so the parent must already be in the
    // tree and have its final place, anchor and scale. For a parent whose corner is at (220, 380)
    // with scale 2 this gives (-110, -190).
    layer->setPosition(parent->convertToNodeSpace(Vec2::ZERO));
    return layer;
}

class LayoutTest : public UiFixture
{
};

TEST_F(LayoutTest, ClippingRectanglesStartAtTheLowerLeftCornerAndCutToTheParent)
{
    struct Case
    {
        const char* name;
        // Each builder hangs its layouts in the scene before returning, because the rectangle
        // depends on the whole chain of ancestors.
        std::function<Layout*(Scene*)> build; // returns the layout to ask
        Rect expected;
    };
    const std::vector<Case> cases = {
        {"alone",
         [](Scene* s) {
             Layout* l = makeLayout(Rect(100, 200, 50, 60), Layout::ClippingType::SCISSOR);
             s->addChild(l);
             return l;
         },
         Rect(100, 200, 50, 60)},
        {"anchored: (0, 0) is already the corner",
         [](Scene* s) {
             Layout* l = makeLayout(Rect(100, 200, 50, 60), Layout::ClippingType::SCISSOR);
             // The anchor moves the corner by half the size: 100 - 25 = 75 and 200 - 30 = 170.
             l->setAnchorPoint(Vec2(0.5f, 0.5f));
             s->addChild(l);
             return l;
         },
         Rect(75, 170, 50, 60)},
        {"scaled",
         [](Scene* s) {
             Layout* l = makeLayout(Rect(10, 10, 50, 50), Layout::ClippingType::SCISSOR);
             // Scaling is about the anchor at the corner, so the origin stays at (10, 10) and 50
             // grows to 100.
             l->setScale(2.0f);
             s->addChild(l);
             return l;
         },
         Rect(10, 10, 100, 100)},
        {"nested: cut on every side",
         [](Scene* s) {
             Layout* outer = makeLayout(Rect(100, 100, 100, 100), Layout::ClippingType::SCISSOR);
             // In world points this spans 80..280 by 150..170; the outer 100..200 cuts it to 100
             // wide on x and leaves y whole.
             Layout* inner = makeLayout(Rect(-20, 50, 200, 20), Layout::ClippingType::SCISSOR);
             s->addChild(outer);
             outer->addChild(inner);
             return inner;
         },
         Rect(100, 150, 100, 20)},
        {"nested through a plain layout",
         [](Scene* s) {
             Layout* outer = makeLayout(Rect(100, 100, 100, 100), Layout::ClippingType::SCISSOR);
             // Clipping is off here, so this layout only adds its position. The inner one starts
             // at 150 in world points and is cut at 200 by the outermost, which leaves 50.
             Layout* middle = makeLayout(Rect(0, 0, 300, 300), Layout::ClippingType::SCISSOR, false);
             Layout* inner = makeLayout(Rect(50, 50, 100, 100), Layout::ClippingType::SCISSOR);
             s->addChild(outer);
             outer->addChild(middle);
             middle->addChild(inner);
             return inner;
         },
         Rect(150, 150, 50, 50)},
        {"disjoint: size 0",
         [](Scene* s) {
             Layout* outer = makeLayout(Rect(100, 100, 100, 100), Layout::ClippingType::SCISSOR);
             // Starts at 300 in world points, past the outer end at 200, so the size is held at 0
             // instead of going negative.
             Layout* inner = makeLayout(Rect(200, 200, 50, 50), Layout::ClippingType::SCISSOR);
             s->addChild(outer);
             outer->addChild(inner);
             return inner;
         },
         Rect(300, 300, 0, 0)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Scene* scene = Scene::create();
        Layout* layout = c.build(scene);
        // Asked without drawing a frame, so the rectangle has to be worked out from the tree at
        // the time of the call.
        const Rect rect = layout->getClippingRect();
        EXPECT_FLOAT_EQ(rect.size.width, c.expected.size.width);
        EXPECT_FLOAT_EQ(rect.size.height, c.expected.size.height);
        // An empty rectangle clips everything wherever it lies, so its origin is not compared.
        if (c.expected.size.width > 0.0f)
        {
            EXPECT_FLOAT_EQ(rect.origin.x, c.expected.origin.x);
            EXPECT_FLOAT_EQ(rect.origin.y, c.expected.origin.y);
        }
    }
}

TEST_F(LayoutTest, NestedStencilLayoutsDrawOnlyTheOverlap)
{
    // Outer 100..300, inner 200..400 on both axes; the inner layout holds a full-screen flood.
    Layout* outer = makeLayout(Rect(100, 100, 200, 200), Layout::ClippingType::STENCIL);
    Layout* inner = makeLayout(Rect(100, 100, 200, 200), Layout::ClippingType::STENCIL);
    scene_->addChild(outer);
    outer->addChild(inner);
    // The flood is made only after both layouts are attached, since it is placed from the inner
    // layout's world position.
    inner->addChild(flood(inner));
    tick(1.0 / 60);

    EXPECT_TRUE(near(context()->readPixel(250, 250), Color4B::GREEN));
    EXPECT_TRUE(near(context()->readPixel(150, 150), kBlack)); // outer only
    EXPECT_TRUE(near(context()->readPixel(350, 350), kBlack)); // inner only
    EXPECT_TRUE(near(context()->readPixel(50, 50), kBlack));
    // The nesting counter must be back at its idle value once the frame is drawn; a leftover level
    // would shift the stencil bits used by the next frame.
    EXPECT_EQ(Layout::getCurrentStencilLayer(), -1);
}

TEST_F(LayoutTest, WhatFollowsANestedScissorLayoutStaysClippedByTheOuterOne)
{
    Layout* outer = makeLayout(Rect(100, 100, 200, 200), Layout::ClippingType::SCISSOR);
    Layout* inner = makeLayout(Rect(0, 0, 50, 50), Layout::ClippingType::SCISSOR);
    scene_->addChild(outer);
    // The z-orders make the small inner layout draw first and the flood second, so the flood runs
    // under whatever clipping state the inner layout leaves behind.
    outer->addChildAtZOrder(inner, 0);
    // Drawn after the inner layout has finished.
    outer->addChildAtZOrder(flood(outer), 1);
    tick(1.0 / 60);

    // Inside the outer layout but outside the inner one, which ends at 150. It would be black if
    // the inner rectangle were still set, and the two points below would be green if clipping had
    // been switched off altogether.
    EXPECT_TRUE(near(context()->readPixel(200, 200), Color4B::GREEN));
    EXPECT_TRUE(near(context()->readPixel(50, 50), kBlack));
    EXPECT_TRUE(near(context()->readPixel(350, 350), kBlack));
}

TEST_F(LayoutTest, StencilAndScissorClipAnAnchoredScaledLayoutAlike)
{
    for (Layout::ClippingType type : {Layout::ClippingType::STENCIL, Layout::ClippingType::SCISSOR})
    {
        SCOPED_TRACE(type == Layout::ClippingType::STENCIL ? "stencil" : "scissor");
        // 100 x 100 around (320, 480), scaled by 2: 220..420 by 380..580.
        Layout* layout = makeLayout(Rect(320, 480, 100, 100), type);
        layout->setAnchorPoint(Vec2(0.5f, 0.5f));
        layout->setScale(2.0f);
        scene_->addChild(layout);
        layout->addChild(flood(layout));
        tick(1.0 / 60);

        // The points lie 5 pixels inside two opposite corners and then 5 pixels outside each of
        // the four sides.
        EXPECT_TRUE(near(context()->readPixel(225, 385), Color4B::GREEN));
        EXPECT_TRUE(near(context()->readPixel(415, 575), Color4B::GREEN));
        EXPECT_TRUE(near(context()->readPixel(215, 480), kBlack));
        EXPECT_TRUE(near(context()->readPixel(425, 480), kBlack));
        EXPECT_TRUE(near(context()->readPixel(320, 375), kBlack));
        EXPECT_TRUE(near(context()->readPixel(320, 585), kBlack));
        // Without this the stencil layout would still paint the same area in the second round and
        // could hide a scissor layout that draws nothing.
        layout->removeFromParent();
    }
}

TEST_F(LayoutTest, StencilLayoutsDeeperThanTheStencilBitsClipByScissor)
{
    // Ten nested layouts of 8 stencil bits: the two innermost fall back to scissor clipping.
    Layout* parent = nullptr;
    Layout* innermost = nullptr;
    // Layout i starts at 100 + 10 * i and is 300 wide, so each one cuts the lower left a little
    // more, while on the upper right the outermost cuts first, at 400.
    for (int i = 0; i < 10; ++i)
    {
        Layout* layout = makeLayout(i == 0 ? Rect(100, 100, 300, 300) : Rect(10, 10, 300, 300),
                                    Layout::ClippingType::STENCIL);
        if (parent)
            parent->addChild(layout);
        else
            scene_->addChild(layout);
        parent = innermost = layout;
    }
    innermost->addChild(flood(innermost));
    tick(1.0 / 60);

    // Innermost starts at 100 + 9 * 10 = 190; everything ends at 400.
    EXPECT_TRUE(near(context()->readPixel(200, 200), Color4B::GREEN));
    // The ninth layout starts at 180, so only the innermost, clipped by scissor, cuts x = 185. The
    // next point, x = 405, is cut by the outermost alone, which uses the stencil. Together they
    // show that both kinds of clipping hold at once.
    EXPECT_TRUE(near(context()->readPixel(185, 300), kBlack));
    EXPECT_TRUE(near(context()->readPixel(405, 300), kBlack));
    EXPECT_EQ(Layout::getCurrentStencilLayer(), -1);
}

TEST_F(LayoutTest, ColourTypeSwapsTheBackgroundLayers)
{
    Layout* layout = makeLayout(Rect(0, 0, 100, 50), Layout::ClippingType::STENCIL, false);
    // The colours, vector and opacity are set while there is no layer yet, so the layout has to
    // store them and apply them when a type creates one. The one-colour and two-colour setters
    // keep separate values: the second call does not change the solid colour.
    layout->setBackGroundColor(Color3B(10, 20, 30));
    layout->setBackGroundColor(Color3B(1, 2, 3), Color3B(4, 5, 6));
    layout->setBackGroundColorVector(Vec2(1, 0));
    layout->setBackGroundColorOpacity(128);
    layout->setBackGroundColorType(Layout::BackGroundColorType::SOLID);
    ASSERT_NE(layout->getColorRender(), nullptr);
    EXPECT_EQ(layout->getColorRender()->getColor(), Color3B(10, 20, 30));
    EXPECT_TRUE(sizeIs(layout->getColorRender()->getContentSize(), 100, 50));

    layout->setBackGroundColorType(Layout::BackGroundColorType::GRADIENT);
    EXPECT_EQ(layout->getColorRender(), nullptr);
    LayerGradient* gradient = layout->getGradientRender();
    ASSERT_NE(gradient, nullptr);
    EXPECT_EQ(gradient->getStartColor(), Color3B(1, 2, 3));
    EXPECT_EQ(gradient->getEndColor(), Color3B(4, 5, 6));
    EXPECT_EQ(gradient->getVector(), Vec2(1, 0));
    EXPECT_EQ(gradient->getOpacity(), 128);
    // One protected child means the solid layer was taken out of the tree, not just forgotten by
    // its getter.
    EXPECT_EQ(layout->getProtectedChildren().size(), 1);
    EXPECT_EQ(gradient->getLocalZOrder(), -2);

    // A resize has to reach the background layer as well, or it would keep covering the old 100 x
    // 50.
    layout->setContentSize(Size(30, 40));
    EXPECT_TRUE(sizeIs(gradient->getContentSize(), 30, 40));
    layout->setBackGroundColorType(Layout::BackGroundColorType::NONE);
    EXPECT_EQ(layout->getProtectedChildren().size(), 0);
}

TEST_F(LayoutTest, ChildrenGetAParameterOfTheLayoutsKind)
{
    Layout* layout = Layout::create();
    Widget* child = Widget::create();
    auto* linear = ui::LinearLayoutParameter::create();
    child->setLayoutParameter(linear);
    layout->setLayoutType(Layout::Type::RELATIVE);
    layout->addChild(child);
    // A widget stores one parameter for each kind. Adding it to a relative layout creates the
    // missing relative one and makes it current, while the linear one can still be fetched by its
    // type.
    EXPECT_NE(dynamic_cast<ui::RelativeLayoutParameter*>(child->getLayoutParameter()), nullptr);
    EXPECT_EQ(child->getLayoutParameterOfType(ui::LayoutParameter::Type::LINEAR), linear);

    // A kind already stored is not replaced when the type switches back.
    layout->setLayoutType(Layout::Type::VERTICAL);
    EXPECT_EQ(child->getLayoutParameterOfType(ui::LayoutParameter::Type::LINEAR), linear);

    // This widget has no parameter of its own, so the vertical layout must supply a linear one.
    Widget* plain = Widget::create();
    layout->addChild(plain);
    EXPECT_NE(dynamic_cast<ui::LinearLayoutParameter*>(plain->getLayoutParameter()), nullptr);
}

TEST_F(LayoutTest, LayoutIsLaidOutLazilyOnTheNextVisit)
{
    Layout* layout = makeLayout(Rect(0, 0, 100, 100), Layout::ClippingType::STENCIL, false);
    layout->setLayoutType(Layout::Type::VERTICAL);
    Widget* child = Widget::create();
    child->setAnchorPoint(Vec2::ZERO);
    child->ignoreContentAdaptWithSize(false);
    child->setContentSize(Size(10, 10));
    layout->addChild(child);
    scene_->addChild(layout);
    // Adding the child only marks the layout as needing a pass, so the child has not moved yet.
    // The frame below runs the pass and puts it at the top: y = 100 - 10 = 90.
    EXPECT_EQ(child->getPosition(), Vec2(0, 0));
    tick(1.0 / 60);
    EXPECT_EQ(child->getPosition(), Vec2(0, 90));
}

TEST_F(LayoutTest, CloneKeepsTheLayoutsOwnProperties)
{
    Layout* layout = makeLayout(Rect(0, 0, 100, 100), Layout::ClippingType::SCISSOR);
    layout->setLayoutType(Layout::Type::HORIZONTAL);
    layout->setBackGroundColorType(Layout::BackGroundColorType::SOLID);
    // Set after the type this time, so the colour has to reach a layer that already exists.
    layout->setBackGroundColor(Color3B(9, 8, 7));
    layout->setLoopFocus(true);
    layout->addChild(Widget::create());
    auto* copy = dynamic_cast<Layout*>(layout->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getLayoutType(), Layout::Type::HORIZONTAL);
    EXPECT_TRUE(copy->isClippingEnabled());
    EXPECT_EQ(copy->getClippingType(), Layout::ClippingType::SCISSOR);
    ASSERT_NE(copy->getColorRender(), nullptr);
    EXPECT_EQ(copy->getColorRender()->getColor(), Color3B(9, 8, 7));
    EXPECT_TRUE(copy->isLoopFocus());
    // Counts ordinary children only; the background layer is a protected child and is not
    // included.
    EXPECT_EQ(copy->getChildrenCount(), 1);
}

TEST_F(LayoutTest, LayoutIsRegisteredByName)
{
    const ObjectFactory::TypeEntry* entry = ObjectFactory::getInstance()->findType("Layout");
    // Stops here if the name is unknown, because the next check calls through the entry.
    ASSERT_NE(entry, nullptr);
    // An autoreleased instance, as every create gives.
    EXPECT_NE(dynamic_cast<Layout*>(entry->creator()), nullptr);
}

} // namespace
} // namespace e2d::test
