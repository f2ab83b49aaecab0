/*
 * Checks how a Layer binds input listeners and how the colour and gradient layers fill their
 * corners and draw. The input tests put a layer on stage, usually above a node that claims
 * touches, dispatch events straight to the Director's dispatcher and compare the order of lines in
 * a shared log. The colour tests read corner data from the layer, or draw a frame and read pixels.
 * The accelerometer test changes Device state that outlives the layer, so it sets the interval at
 * its start and again at its end.
 */
#include "scene/Layer.h"

#include "DirectorFixture.h"
#include "core/EventDispatcher.h"
#include "core/EventKeyboard.h"
#include "core/EventListenerTouchAllAtOnce.h"
#include "core/EventListenerTouchOneByOne.h"
#include "core/EventTouch.h"
#include "core/Touch.h"
#include "platform/Device.h"
#include "renderer/Renderer.h"
#include "scene/LayerColor.h"
#include "scene/LayerGradient.h"
#include "scene/Scene.h"
#include "support/MathPrinters.h"

#include <new>
#include <string>
#include <vector>

namespace e2d::test {
namespace {

// A layer whose handlers record what reaches them, to show the listeners bind through the
// virtual table.
class ProbeLayer : public Layer
{
public:
    // Follows the two-step creation of the engine's objects: construct, then init. On success the
    // layer belongs to the autorelease pool, so a caller that adds it to a scene has nothing to
    // release; on failure it is deleted and null comes back. The log must outlive the layer.
    static ProbeLayer* create(std::vector<std::string>* log)
    {
        // The nothrow form yields null instead of an exception, which the test below catches;
        // deleting null is harmless.
        auto* layer = new (std::nothrow) ProbeLayer(log);
        if (layer && layer->init())
        {
            layer->autorelease();
            return layer;
        }
        delete layer;
        return nullptr;
    }

    // Returning true claims the touch. With swallowing on, that keeps it from listeners further
    // down.
    bool onTouchBegan(Touch*, Event*) override
    {
        log_->push_back("layer.began");
        return true;
    }
    // This handler returns nothing, so a layer in this mode cannot claim a touch.
    void onTouchesBegan(const std::vector<Touch*>&, Event*) override { log_->push_back("layer.touches"); }
    void onKeyReleased(EventKeyboard::KeyCode, Event*) override { log_->push_back("layer.key"); }

private:
    explicit ProbeLayer(std::vector<std::string>* log) : log_(log) {}

    // Borrowed from the fixture, which also lets the node below write to it; one log shows the
    // order between the two.
    std::vector<std::string>* log_;
};

class LayerTest : public DirectorFixture
{
protected:
    void touchBegan()
    {
        // The same id and position serve for each call, since the handlers here look at neither.
        touch_.setTouchInfo(1, 10.0f, 10.0f);
        // The event lives on the stack and is valid only until dispatchEvent returns.
        EventTouch event;
        event.setEventCode(EventTouch::EventCode::BEGAN);
        event.setTouches({&touch_});
        director_->getEventDispatcher()->dispatchEvent(&event);
    }

    // A node drawn below the layer that claims touches one by one.
    Node* makeNodeBelow(Scene* scene)
    {
        Node* below = Node::create();
        // Tests that compare the two put their layer at z 1, above this node.
        scene->addChildAtZOrder(below, 0);
        auto* listener = EventListenerTouchOneByOne::create();
        listener->onTouchBegan = [this](Touch*, Event*) {
            log_.push_back("below.began");
            return true;
        };
        // Scene graph priority ranks listeners by drawing order, so a layer above this node is
        // asked first among one-by-one listeners.
        director_->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, below);
        return below;
    }

    std::vector<std::string> log_;
    Touch touch_;
};

TEST_F(LayerTest, IsWindowSizedAndKeepsItsCornerAtItsPosition)
{
    Layer* layer = Layer::create();
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(layer->getContentSize().equals(Size(640, 960)));
    layer->setContentSize(Size(100, 50));
    // The anchor is the middle: half of 100 x 50.
    EXPECT_EQ(layer->getAnchorPointInPoints(), Vec2(50, 25));
    layer->setPosition(Vec2(30, 40));
    // If the anchor were placed at the position, the corner would land at (30 - 50, 40 - 25) =
    // (-20, 15). A layer ignores its anchor for placement, so the corner is at (30, 40) itself.
    EXPECT_EQ(layer->convertToWorldSpace(Vec2(0, 0)), Vec2(30, 40));
}

TEST_F(LayerTest, TouchModeOneSwapsTheListenerAndTheBaseLayerClaimsEveryTouch)
{
    Scene* scene = Scene::create();
    makeNodeBelow(scene);
    ProbeLayer* layer = ProbeLayer::create(&log_);
    scene->addChildAtZOrder(layer, 1);
    // Layer and node must be on stage before touches are sent.
    runAndDraw(scene);

    layer->setTouchEnabled(true);
    EventListener* allAtOnce = layer->getTouchListener();
    ASSERT_NE(dynamic_cast<EventListenerTouchAllAtOnce*>(allAtOnce), nullptr);
    // The node below comes first in the log although it is drawn under the layer: one-by-one
    // listeners are served before all-at-once ones.
    touchBegan();
    // All at once: the layer hears it and the node below still claims it.
    EXPECT_EQ(log_, (std::vector<std::string>{"below.began", "layer.touches"}));

    log_.clear();
    // Changing the mode of an enabled layer replaces its listener, so the pointer taken earlier
    // must not be used from here on.
    layer->setTouchMode(Layer::ONE_BY_ONE);
    auto* oneByOne = dynamic_cast<EventListenerTouchOneByOne*>(layer->getTouchListener());
    ASSERT_NE(oneByOne, nullptr);
    EXPECT_TRUE(oneByOne->isSwallowTouches());
    touchBegan();
    // The new listener swallows by default, so the claimed touch never reaches the node below.
    EXPECT_EQ(log_, (std::vector<std::string>{"layer.began"}));

    log_.clear();
    // Takes effect on the enabled layer at once: the layer still hears the touch first, then the
    // node below.
    layer->setSwallowsTouches(false);
    touchBegan();
    EXPECT_EQ(log_, (std::vector<std::string>{"layer.began", "below.began"}));

    log_.clear();
    layer->setTouchEnabled(false);
    EXPECT_EQ(layer->getTouchListener(), nullptr);
    touchBegan();
    EXPECT_EQ(log_, (std::vector<std::string>{"below.began"}));
}

TEST_F(LayerTest, BaseLayerInOneByOneModeHidesTouchesFromNodesBelow)
{
    Scene* scene = Scene::create();
    makeNodeBelow(scene);
    // A plain Layer writes nothing to the log. An empty log therefore means that the base handler
    // claimed the touch and the node below was not asked.
    Layer* layer = Layer::create();
    scene->addChildAtZOrder(layer, 1);
    runAndDraw(scene);
    layer->setTouchEnabled(true);
    layer->setTouchMode(Layer::ONE_BY_ONE);
    touchBegan();
    EXPECT_TRUE(log_.empty());
}

TEST_F(LayerTest, KeypadAliasBindsTheKeyHandlers)
{
    Scene* scene = Scene::create();
    ProbeLayer* layer = ProbeLayer::create(&log_);
    scene->addChild(layer);
    runAndDraw(scene);
    layer->setKeypadEnabled(true);
    EXPECT_TRUE(layer->isKeyboardEnabled());
    // False marks a key release, which is the handler the probe records.
    EventKeyboard key(EventKeyboard::KeyCode::KEY_BACK, false);
    director_->getEventDispatcher()->dispatchEvent(&key);
    EXPECT_EQ(log_, (std::vector<std::string>{"layer.key"}));
    layer->setKeypadEnabled(false);
    director_->getEventDispatcher()->dispatchEvent(&key);
    EXPECT_EQ(log_.size(), 1u);
}

TEST_F(LayerTest, AccelerometerIntervalReachesTheDeviceOnlyWhileEnabledAndRunning)
{
    // The interval is device-wide, so the test starts from a known value.
    Device::setAccelerometerInterval(0.02f);
    Layer* layer = Layer::create();
    // Enabling works off stage as well: the listener exists and the device is on before the layer
    // has a scene.
    layer->setAccelerometerEnabled(true);
    EXPECT_TRUE(Device::isAccelerometerEnabled());
    EXPECT_NE(layer->getAccelerationListener(), nullptr);
    // The layer is not running yet, so the new interval is not passed on and 0.02 stays.
    layer->setAccelerometerInterval(0.5f);
    EXPECT_FLOAT_EQ(Device::getAccelerometerInterval(), 0.02f);

    Scene* scene = Scene::create();
    scene->addChild(layer);
    runAndDraw(scene);
    layer->setAccelerometerInterval(0.5f);
    EXPECT_FLOAT_EQ(Device::getAccelerometerInterval(), 0.5f);

    layer->setAccelerometerEnabled(false);
    EXPECT_FALSE(Device::isAccelerometerEnabled());
    EXPECT_EQ(layer->getAccelerationListener(), nullptr);
    // The layer still runs but its accelerometer is off, so the device keeps 0.5.
    layer->setAccelerometerInterval(0.1f);
    EXPECT_FLOAT_EQ(Device::getAccelerometerInterval(), 0.5f);
    Device::setAccelerometerInterval(0.02f);
}

// The dispatcher drops the layer's listeners behind its back; the layer's own reference keeps
// the later removal from touching freed memory.
TEST_F(LayerTest, DisablingAfterTheDispatcherDroppedTheListenersIsClean)
{
    Scene* scene = Scene::create();
    Layer* layer = Layer::create();
    scene->addChild(layer);
    runAndDraw(scene);
    layer->setTouchEnabled(true);
    layer->setKeyboardEnabled(true);
    director_->getEventDispatcher()->removeEventListenersForTarget(layer);
    // Emptying the pool now destroys whatever it alone still held, so a listener without the
    // layer's own reference would be gone before the next calls.
    PoolManager::getInstance()->getCurrentPool()->clear();
    layer->setTouchEnabled(false);
    layer->setKeyboardEnabled(false);
    EXPECT_EQ(layer->getTouchListener(), nullptr);
    EXPECT_EQ(layer->getKeyboardListener(), nullptr);
}

// ---------------------------------------------------------------------------------------------
// Colour layers

TEST_F(LayerTest, ContentSizeMovesTheCorners)
{
    LayerColor* layer = LayerColor::createWithColor(Color4B(0, 0, 0, 180));
    ASSERT_NE(layer, nullptr);
    // The opacity comes from the alpha of the colour given at creation.
    EXPECT_EQ(layer->getOpacity(), 180);
    EXPECT_EQ(layer->getBlendFunc(), BlendFunc::ALPHA_NON_PREMULTIPLIED);
    layer->setContentSize(Size(100, 50));
    const Vec2* v = layer->getSquareVertices();
    // Corner order is bottom left, bottom right, top left, top right; the gradient table below
    // uses the same order.
    EXPECT_EQ(v[0], Vec2(0, 0));
    EXPECT_EQ(v[1], Vec2(100, 0));
    EXPECT_EQ(v[2], Vec2(0, 50));
    EXPECT_EQ(v[3], Vec2(100, 50));
}

TEST_F(LayerTest, TranslucentLayerDarkensTheWholeWindowInOneDraw)
{
    Scene* scene = sceneOverWhite();
    scene->addChild(LayerColor::createWithColor(Color4B(0, 0, 0, 180)));
    runAndDraw(scene);
    // White under black at 180/255: 255 x 75/255.
    const Color4B expected(75, 75, 75, 255);
    // The centre and two opposite corners, one pixel in, show that the layer spans the 640 x 960
    // window.
    EXPECT_TRUE(near(context()->readPixel(320, 480), expected));
    EXPECT_TRUE(near(context()->readPixel(1, 1), expected));
    EXPECT_TRUE(near(context()->readPixel(638, 958), expected));
    // One draw call of four vertices per colour layer: the backdrop and this one.
    EXPECT_EQ(director_->getRenderer()->getDrawnBatches(), 2u);
    EXPECT_EQ(director_->getRenderer()->getDrawnVertices(), 8u);
}

TEST_F(LayerTest, ParentCascadingOpacityHalvesTheLayer)
{
    Scene* scene = sceneOverWhite();
    Node* parent = Node::create();
    parent->setCascadeOpacityEnabled(true);
    parent->setOpacity(128);
    LayerColor* layer = LayerColor::createWithColorAndSize(Color4B(0, 0, 0, 255), 200, 200);
    parent->addChild(layer);
    scene->addChild(parent);
    // Read before a frame is drawn: adding the layer to the cascading parent already scales its
    // alpha of 255 by 128/255.
    EXPECT_FLOAT_EQ(layer->getSquareColors()[0].a, 128 / 255.0f);
    runAndDraw(scene);
    // White under black at 128/255 leaves 255 x 127/255 = 127. The next point lies outside the 200
    // x 200 layer, so the backdrop shows unchanged.
    EXPECT_TRUE(near(context()->readPixel(100, 100), Color4B(127, 127, 127, 255)));
    EXPECT_TRUE(near(context()->readPixel(300, 300), Color4B(255, 255, 255, 255)));
}

TEST_F(LayerTest, GradientRunsFromStartAtTheTopToEndAtTheBottom)
{
    Scene* scene = Scene::create();
    LayerGradient* gradient =
        LayerGradient::createWithColor(Color4B(255, 0, 0, 255), Color4B(0, 0, 255, 255), Vec2(0, -1));
    ASSERT_NE(gradient, nullptr);
    scene->addChild(gradient);
    runAndDraw(scene);
    // Pixel rows count from the bottom, so 959 is the top row, where the downward vector starts.
    // The left edge has the same colour because the vector has no sideways part.
    EXPECT_TRUE(near(context()->readPixel(320, 959), Color4B(255, 0, 0, 255)));
    EXPECT_TRUE(near(context()->readPixel(0, 959), Color4B(255, 0, 0, 255)));
    EXPECT_TRUE(near(context()->readPixel(320, 0), Color4B(0, 0, 255, 255)));
    // Halfway down, both ends weigh about a half: 255 / 2 is 128 in red and in blue, within the
    // tolerance.
    EXPECT_TRUE(near(context()->readPixel(320, 480), Color4B(128, 0, 128, 255)));
}

TEST_F(LayerTest, GradientCornersFollowTheVector)
{
    struct Case
    {
        const char* name;
        Vec2 vector;
        // Share of the start colour at each corner; the end colour has the rest.
        float startWeight[4]; // bottom-left, bottom-right, top-left, top-right
    };
    // The start colour sits where the vector comes from. For (1, 1) that is the bottom left with
    // weight 1, the top right gets 0, and the two corners beside the diagonal lie halfway at 0.5.
    const Case kCases[] = {
        {"default down", Vec2(0, -1), {0, 0, 1, 1}},
        {"right", Vec2(1, 0), {1, 0, 1, 0}},
        {"diagonal", Vec2(1, 1), {1, 0.5f, 0.5f, 0}},
        {"zero draws flat", Vec2(0, 0), {1, 1, 1, 1}},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        LayerGradient* gradient =
            LayerGradient::createWithColor(Color4B(255, 0, 0, 255), Color4B(0, 0, 255, 51), c.vector);
        ASSERT_NE(gradient, nullptr);
        for (int i = 0; i < 4; ++i)
        {
            const Color4F& corner = gradient->getSquareColors()[i];
            // Start is pure red and end pure blue, so the red channel is the weight itself and
            // blue its complement.
            EXPECT_NEAR(corner.r, c.startWeight[i], 1e-5);
            EXPECT_NEAR(corner.b, 1.0f - c.startWeight[i], 1e-5);
        }
    }
    // A zero vector takes the displayed colour at the displayed opacity, not the end opacity.
    LayerGradient* flat = LayerGradient::createWithColor(Color4B(255, 0, 0, 255), Color4B(0, 0, 255, 51), Vec2());
    flat->setOpacity(102);
    // 102/255 = 0.4. The end colour's own alpha of 51 would have entered as a factor of 0.2.
    EXPECT_NEAR(flat->getSquareColors()[0].a, 0.4f, 1e-5);
}

} // namespace
} // namespace e2d::test
