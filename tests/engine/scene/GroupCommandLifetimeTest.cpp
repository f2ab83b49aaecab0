// Render-queue ids of group commands: each live group owns its own queue, also when a command
// outlives the renderer it took its id from (a node freed after the Director was reset).
#include "core/Director.h"
#include "platform/GLViewImpl.h"
#include "renderer/CustomCommand.h"
#include "renderer/GroupCommand.h"
#include "renderer/Renderer.h"
#include "DirectorFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

namespace e2d::test {
namespace {

class GroupCommandLifetimeTest : public DirectorFixture
{
};

TEST_F(GroupCommandLifetimeTest, AnIdReleasedTwiceIsHandedOutOnce)
{
    GroupCommandManager* groups = director_->getRenderer()->getGroupCommandManager();
    const int id = groups->acquireQueueId();
    groups->releaseQueueId(id);
    groups->releaseQueueId(id);
    const int first = groups->acquireQueueId();
    const int second = groups->acquireQueueId();
    EXPECT_NE(first, second);
}

TEST_F(GroupCommandLifetimeTest, ACommandOutlivingItsRendererFreesNoIdOfTheNextOne)
{
    auto stale = std::make_unique<GroupCommand>();
    stale->init(0.0f);

    // The Director is reset and set up again, as between two scenes' owners; the old command lives on.
    director_->purgeDirector();
    director_ = Director::getInstance();
    director_->setOpenGLView(GLViewImpl::createWithContext(context()));

    GroupCommand a;
    GroupCommand b;
    a.init(0.0f);
    b.init(0.0f);
    stale.reset();
    GroupCommand c;
    c.init(0.0f);
    const std::set<int> ids{a.getRenderQueueId(), b.getRenderQueueId(), c.getRenderQueueId()};
    EXPECT_EQ(ids.size(), 3u);
}

// A command drawn may make new groups (a node made in a touch handled mid-frame): the queue being
// walked stays valid, and the commands after it are still drawn.
TEST_F(GroupCommandLifetimeTest, ACommandMayMakeGroupsWhileTheFrameIsDrawn)
{
    Renderer* renderer = director_->getRenderer();
    std::vector<std::unique_ptr<GroupCommand>> made;
    bool lastRan = false;
    CustomCommand maker;
    CustomCommand last;
    maker.init(0.0f);
    last.init(1.0f);
    maker.func = [&made] {
        for (int i = 0; i < 64; ++i)
            made.push_back(std::make_unique<GroupCommand>());
    };
    last.func = [&lastRan] { lastRan = true; };
    renderer->addCommand(&maker);
    renderer->addCommand(&last);
    renderer->render();
    EXPECT_EQ(made.size(), 64u);
    EXPECT_TRUE(lastRan);
}


} // namespace
} // namespace e2d::test
