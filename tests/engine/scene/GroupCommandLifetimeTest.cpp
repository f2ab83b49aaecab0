// Render-queue ids of group commands: each live group owns its own queue, also when a command
// outlives the renderer it took its id from (a node freed after the Director was reset).
#include "core/Director.h"
#include "platform/GLViewImpl.h"
#include "renderer/GroupCommand.h"
#include "renderer/Renderer.h"
#include "DirectorFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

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

} // namespace
} // namespace e2d::test
