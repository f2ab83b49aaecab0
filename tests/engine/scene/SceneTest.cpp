/*
 * Checks how a scene and its cameras decide what is drawn, in which order and through which
 * matrices. A probe node records the flag of the camera being visited at each draw, so a frame
 * turns into a list of ints that shows both order and omissions. The fixture sets up a Director on
 * a headless 640 x 960 view, and runAndDraw starts a scene on first use and advances one frame.
 * Other tests query cameras directly and compare projected corners with clip space or screen
 * positions.
 */
#include "scene/Scene.h"

#include "core/AutoreleasePool.h"
#include "core/Director.h"
#include "math/Vec4.h"
#include "platform/GLViewImpl.h"
#include "scene/Camera.h"
#include "support/GLTest.h"
#include "support/MathPrinters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <new>
#include <vector>

namespace {

using e2d::Camera;
using e2d::Director;
using e2d::Node;
using e2d::Scene;

// A node that records, per draw, the flag of the camera it is drawn for.
class DrawProbe : public Node
{
public:
    // The vector is borrowed and must outlive the probe. The node itself goes to the autorelease
    // pool, and a failed allocation gives null.
    static DrawProbe* create(std::vector<int>* draws)
    {
        auto* node = new (std::nothrow) DrawProbe(draws);
        if (node)
            node->autorelease();
        return node;
    }

    void draw(e2d::Renderer*, const e2d::Mat4&, uint32_t) override
    {
        // -1 marks a draw made with no camera set. Since entries are appended, their order is the
        // order in which the cameras drew.
        draws_->push_back(Camera::visitingCamera ? Camera::visitingCamera->getCameraFlag() : -1);
    }

private:
    explicit DrawProbe(std::vector<int>* draws) : draws_(draws) {}

    std::vector<int>* draws_;
};

// A camera built without `create`: depth -1.
class BareCamera : public Camera
{
public:
    static BareCamera* create()
    {
        auto* camera = new (std::nothrow) BareCamera();
        if (camera)
        {
            // This sets up the camera without touching its depth, which is how it stays at -1
            // where Camera::create gives 0.
            camera->initDefault();
            camera->autorelease();
        }
        return camera;
    }
};

// The Director with the headless view at 640 x 960 under the 2D projection.
class SceneTest : public e2d::test::GLTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        // A fatal failure in GLTest::SetUp only ends that function, so without this check the code
        // below would go on without a usable context.
        if (HasFatalFailure())
            return;
        director_ = Director::getInstance();
        director_->setOpenGLView(e2d::GLViewImpl::createWithContext(context()));
        director_->setProjection(Director::Projection::_2D);
    }

    void TearDown() override
    {
        Director::getInstance()->purgeDirector();
        // Scenes, cameras and probes made by the tests wait in this pool. They are let go after
        // the Director has dropped its references and before the base class tears down.
        e2d::PoolManager::getInstance()->getCurrentPool()->clear();
        GLTest::TearDown();
    }

    // Runs the scene and draws one frame.
    void runAndDraw(Scene* scene)
    {
        // Starts the scene only when it isn't running yet, so a test may call this again to get a
        // further frame of the same scene.
        if (director_->getRunningScene() != scene)
            director_->runWithScene(scene);
        director_->mainLoop();
    }

    Director* director_ = nullptr;
};

// Carries a point through the matrix with w = 1 and divides by the resulting w, giving normalized
// coordinates in which the visible area runs from -1 to 1. The point must not land on w = 0, as
// there is no check.
e2d::Vec2 clipOf(const e2d::Mat4& m, const e2d::Vec3& p)
{
    e2d::Vec4 clip;
    m.transformVector(e2d::Vec4(p.x, p.y, p.z, 1.0f), &clip);
    return e2d::Vec2(clip.x / clip.w, clip.y / clip.w);
}

TEST_F(SceneTest, DefaultOrthographicCameraCoversTheWindow)
{
    Scene* scene = Scene::create();
    Camera* camera = scene->getDefaultCamera();
    ASSERT_NE(camera, nullptr);
    const e2d::Mat4& viewProjection = camera->getViewProjectionMatrix();

    // With the 640 x 960 window, (0, 0) must land on (-1, -1) and (640, 960) on (1, 1).
    const e2d::Vec2 lowerLeft = clipOf(viewProjection, e2d::Vec3(0, 0, 0));
    const e2d::Vec2 upperRight = clipOf(viewProjection, e2d::Vec3(640, 960, 0));
    EXPECT_NEAR(lowerLeft.x, -1, 1e-5);
    EXPECT_NEAR(lowerLeft.y, -1, 1e-5);
    EXPECT_NEAR(upperRight.x, 1, 1e-5);
    EXPECT_NEAR(upperRight.y, 1, 1e-5);
    // The window's centre must come back unchanged, which shows that one world unit equals one
    // screen unit in this projection.
    const e2d::Vec2 screen = camera->projectToScreen(e2d::Vec3(320, 480, 0));
    EXPECT_NEAR(screen.x, 320, 1e-3);
    EXPECT_NEAR(screen.y, 480, 1e-3);
}

TEST_F(SceneTest, CameraDepthGivesRenderOrder)
{
    Camera* made = Camera::create();
    EXPECT_EQ(made->getDepth(), 0);
    // One step of depth moves the render order by one: depth 0 gives 32512 and depth -1 gives
    // 32511, so the bare camera comes first.
    EXPECT_EQ(made->getRenderOrder(), 32512);
    BareCamera* bare = BareCamera::create();
    EXPECT_EQ(bare->getDepth(), -1);
    EXPECT_EQ(bare->getRenderOrder(), 32511);
}

TEST_F(SceneTest, PerspectiveCameraMeasuresDepthInView)
{
    // The fixture starts in 2D, so the projection has to be switched before the camera is created.
    director_->setProjection(Director::Projection::_3D);
    Camera* camera = Camera::create();
    e2d::Mat4 atOrigin;
    EXPECT_NEAR(camera->getDepthInView(atOrigin), director_->getZEye(), 0.01f);
    e2d::Mat4 raised;
    // Element 14 is the z translation of the column-major matrix. Moving the object 100 towards
    // the eye shortens its depth by the same 100.
    raised.m[14] = 100;
    EXPECT_NEAR(camera->getDepthInView(raised), director_->getZEye() - 100, 0.01f);
    const e2d::Vec2 centre = camera->projectToScreen(e2d::Vec3(320, 480, 0));
    EXPECT_NEAR(centre.x, 320, 0.01f);
    EXPECT_NEAR(centre.y, 480, 0.01f);
}

TEST_F(SceneTest, CamerasDrawInRenderOrderAndInvisibleOnesAreSkipped)
{
    std::vector<int> draws;
    Scene* scene = Scene::create();
    DrawProbe* probe = DrawProbe::create(&draws);
    // The mask 1 | 2 | 4 = 7 matches the three camera flags used here, so a flag missing from the
    // list is due to the camera and not to the probe.
    probe->setCameraMask(1 | 2 | 4);
    scene->addChild(probe);

    // Depth -1 draws before the default camera's 0, whatever the order of arrival.
    Camera* early = BareCamera::create();
    early->setCameraFlag(2);
    scene->addChild(early);
    Camera* hidden = Camera::create();
    hidden->setCameraFlag(4);
    hidden->setVisible(false);
    scene->addChild(hidden);

    runAndDraw(scene);
    // Flag 2 has depth -1 and comes first, followed by the default camera's 1. A 4 would mean that
    // the hidden camera had drawn.
    EXPECT_EQ(draws, (std::vector<int>{2, 1}));
    // The static pointer must be cleared after the frame, or later code would take a camera that
    // is no longer drawing for the current one.
    EXPECT_EQ(Camera::visitingCamera, nullptr);

    // The only camera made invisible: nothing is drawn.
    draws.clear();
    // The camera with flag 4 is still in the scene but stays hidden, so after these two lines no
    // visible camera remains.
    early->removeFromParent();
    scene->getDefaultCamera()->setVisible(false);
    runAndDraw(scene);
    EXPECT_TRUE(draws.empty());
}

TEST_F(SceneTest, SceneThatNeverEnteredDrawsNothing)
{
    std::vector<int> draws;
    Scene* scene = Scene::create();
    scene->addChild(DrawProbe::create(&draws));
    // The default camera exists already, but it isn't listed until the scene is entered. Calling
    // render directly keeps the Director from entering it.
    EXPECT_TRUE(scene->getCameras().empty());
    scene->render(director_->getRenderer());
    EXPECT_TRUE(draws.empty());
}

TEST_F(SceneTest, CameraUnderANodeFindsItsScene)
{
    std::vector<int> draws;
    Scene* scene = Scene::create();
    Node* holder = Node::create();
    scene->addChild(holder);
    Camera* nested = Camera::create();
    nested->setCameraFlag(2);
    holder->addChild(nested);
    DrawProbe* probe = DrawProbe::create(&draws);
    // With mask 2 the probe ignores the default camera, whose flag is 1. The single 2 in the list
    // therefore has to come from the nested camera, which found its scene through holder.
    probe->setCameraMask(2);
    scene->addChild(probe);

    runAndDraw(scene);
    EXPECT_EQ(nested->getSceneOfCamera(), scene);
    EXPECT_EQ(draws, (std::vector<int>{2}));
}

TEST_F(SceneTest, RemoveAllChildrenKeepsTheDefaultCamera)
{
    std::vector<int> draws;
    Scene* scene = Scene::create();
    scene->addChild(Node::create());
    scene->addChild(Node::create());
    runAndDraw(scene);

    scene->removeAllChildren();
    // The two plain nodes are gone and the default camera is the one child left.
    ASSERT_EQ(scene->getChildrenCount(), 1);
    EXPECT_EQ(scene->getChildren().at(0), scene->getDefaultCamera());

    scene->addChild(DrawProbe::create(&draws));
    runAndDraw(scene);
    // Being a child isn't enough: the entry shows that the kept camera still takes part in
    // rendering.
    EXPECT_EQ(draws, (std::vector<int>{1}));
}

TEST_F(SceneTest, ProjectionChangeResetsTheDefaultCamera)
{
    Scene* scene = Scene::create();
    Camera* camera = scene->getDefaultCamera();
    camera->setPosition3D(e2d::Vec3(50, 60, 70));
    const e2d::Mat4 moved = camera->getViewProjectionMatrix();
    // Compares with a fresh camera to make sure the move really changed the matrix, since
    // otherwise the reset below would prove nothing.
    EXPECT_NE(moved, Camera::create()->getViewProjectionMatrix());

    // The projection is already _2D, so setting the same value again has to trigger the reset too.
    director_->setProjection(Director::Projection::_2D);
    EXPECT_EQ(camera->getPosition3D(), e2d::Vec3(0, 0, 0));
    const e2d::Vec2 lowerLeft = clipOf(camera->getViewProjectionMatrix(), e2d::Vec3(0, 0, 0));
    EXPECT_NEAR(lowerLeft.x, -1, 1e-5);
    EXPECT_NEAR(lowerLeft.y, -1, 1e-5);
}

TEST_F(SceneTest, DescriptionNamesTheTag)
{
    Scene* scene = Scene::create();
    scene->setTag(7);
    EXPECT_EQ(scene->getDescription(), "<Scene | tag = 7>");
    Node* child = Node::create();
    scene->addChild(child);
    EXPECT_EQ(child->getScene(), scene);
    // A child reports the scene above it, while the scene itself, having no scene above it,
    // reports null.
    EXPECT_EQ(scene->getScene(), nullptr);
}

} // namespace
