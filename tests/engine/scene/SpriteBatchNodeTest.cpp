/*
 * Checks that a batch node keeps its sprites, its descendant list and the quads of its texture
 * atlas in step. A sprite's atlas index is both its place in the descendant list and the slot of
 * its quad, so the tests add, remove, reorder and hide sprites and then compare indices and
 * vertices. Quads are written by updateTransform, which writeQuads calls without queuing a draw,
 * and sorting has to come before that. The remaining tests cover refused children, the capacity
 * limit, the helpers for labels and real pixels on the screen.
 */
#include "scene/SpriteBatchNode.h"

#include "renderer/RenderCommand.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureAtlas.h"
#include "renderer/TextureCache.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "support/MathPrinters.h"
#include "support/SpriteFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace e2d::test {
namespace {

class SpriteBatchNodeTest : public SpriteFixture
{
protected:
    void SetUp() override
    {
        SpriteFixture::SetUp();
        // Checked here because a fatal failure in the base SetUp doesn't stop this function by
        // itself.
        if (HasFatalFailure())
            return;
        // At 16 x 16 a sprite reaches 8 units to either side of its position, which is the 8 in
        // the expected vertices below.
        texture_ = makeTexture(16, 16);
        batch_ = SpriteBatchNode::createWithTexture(texture_);
        ASSERT_NE(batch_, nullptr);
    }

    // Uses the batch's own texture, because the batch refuses sprites of another one. The result
    // isn't a child of anything yet.
    Sprite* sprite() const
    {
        Sprite* s = Sprite::createWithTexture(texture_);
        EXPECT_NE(s, nullptr);
        return s;
    }

    // What the batch's draw does to its sprites, without queuing anything.
    void writeQuads() const
    {
        // Calling the direct children is enough: a sprite passes the update on to the sprites
        // below it.
        for (Node* child : batch_->getChildren())
            child->updateTransform();
    }

    // Only valid for a sprite that has a slot in batch_, as the index isn't checked. The quad
    // holds what the last writeQuads stored, so changes to the sprite show up after the next call.
    const ColorTexQuad& atlasQuad(const Sprite* s) const
    {
        return batch_->getTextureAtlas()->getQuads()[s->getAtlasIndex()];
    }

    Texture2D* texture_ = nullptr;
    // Not retained: create leaves the batch to the autorelease pool, so a test that clears the
    // pool must not use this pointer afterwards.
    SpriteBatchNode* batch_ = nullptr;
};

// Looks at the positions only. Four corners on one point cover no area, so such a quad keeps its
// slot without drawing anything.
bool allZero(const ColorTexQuad& q)
{
    for (const ColorTexVertex* v : {&q.bl, &q.br, &q.tl, &q.tr})
    {
        if (v->vertices.x != 0 || v->vertices.y != 0 || v->vertices.z != 0)
            return false;
    }
    return true;
}

} // namespace

TEST_F(SpriteBatchNodeTest, TheThirtiethSpriteGrowsTheAtlasFrom29To40)
{
    TextureAtlas* atlas = batch_->getTextureAtlas();
    EXPECT_EQ(atlas->getCapacity(), 29);
    for (int i = 0; i < 29; ++i)
        batch_->addChild(sprite());
    // The 29th sprite fills the atlas exactly and must not make it grow.
    EXPECT_EQ(atlas->getCapacity(), 29);
    batch_->addChild(sprite());
    // The step from 29 to 40 fits (capacity + 1) * 4 / 3 in whole numbers: 30 * 4 / 3 = 40.
    EXPECT_EQ(atlas->getCapacity(), 40);
    EXPECT_EQ(atlas->getTotalQuads(), 30);
    const auto& descendants = batch_->getDescendants();
    // Growing must leave the order intact, so the sprite at position i still owns slot i.
    for (size_t i = 0; i < descendants.size(); ++i)
        EXPECT_EQ(descendants[i]->getAtlasIndex(), static_cast<int64_t>(i));
}

TEST_F(SpriteBatchNodeTest, ChildrenBehindAndInFrontSurroundTheirParentInAtlasOrder)
{
    Sprite* parent = sprite();
    batch_->addChild(parent);
    Sprite* front = sprite();
    Sprite* behind = sprite();
    // Within a parent, a negative z goes before the parent and a positive one after it, so the
    // order of adding doesn't matter here.
    parent->addChildAtZOrder(front, 1);
    parent->addChildAtZOrder(behind, -1);
    front->setPosition(Vec2(30, 0));
    behind->setPosition(Vec2(-30, 0));
    parent->setPosition(Vec2(100, 100));
    // Sorting assigns the slots and has to precede writeQuads, or the quads would be stored at
    // outdated indices.
    batch_->sortAllChildren();
    writeQuads();

    EXPECT_EQ(behind->getAtlasIndex(), 0);
    EXPECT_EQ(parent->getAtlasIndex(), 1);
    EXPECT_EQ(front->getAtlasIndex(), 2);
    EXPECT_EQ(batch_->getDescendants(), (std::vector<Sprite*>{behind, parent, front}));
    // Each quad sits in its sprite's slot, in batch coordinates.
    for (Sprite* s : {behind, parent, front})
        EXPECT_EQ(atlasQuad(s).bl.vertices, s->getQuad().bl.vertices);
    // The centre at 100 less half the size of 16 gives 92. For the child at (30, 0) below, this
    // corner is the origin: x = 92 + 30 - 8 = 114 and y = 92 + 0 - 8 = 84.
    EXPECT_EQ(atlasQuad(parent).bl.vertices, Vec3(92, 92, 0));
    // The child stands in its parent's space, whose origin is the parent's lower-left corner.
    EXPECT_EQ(atlasQuad(front).bl.vertices, Vec3(92 + 30 - 8, 92 - 8, 0));
}

TEST_F(SpriteBatchNodeTest, RemovingTheFirstOfThreeMovesTheOthersDown)
{
    Sprite* a = sprite();
    Sprite* b = sprite();
    Sprite* c = sprite();
    for (Sprite* s : {a, b, c})
        batch_->addChild(s);
    // Closing the gap moves b from 1 to 0 and c from 2 to 1, which keeps the quads contiguous.
    batch_->removeChild(a, true);
    EXPECT_EQ(b->getAtlasIndex(), 0);
    EXPECT_EQ(c->getAtlasIndex(), 1);
    EXPECT_EQ(batch_->getTextureAtlas()->getTotalQuads(), 2);
    // The removed sprite draws itself again.
    EXPECT_EQ(a->getBatchNode(), nullptr);
    EXPECT_EQ(a->getAtlasIndex(), Sprite::kIndexNotInitialized);
}

TEST_F(SpriteBatchNodeTest, ASpriteOutlivingItsBatchDrawsItselfAgain)
{
    Sprite* kept = sprite();
    // Our own reference keeps the sprite alive through the batch's end and the clearing of the
    // pool.
    kept->retain();
    {
        SpriteBatchNode* doomed = SpriteBatchNode::createWithTexture(texture_);
        doomed->retain();
        doomed->addChild(kept);
        ASSERT_EQ(kept->getBatchNode(), doomed);
        // The batch has two references, one from retain and one held by the pool. It is destroyed
        // only when both this call and the clear below have dropped theirs.
        doomed->release();
        PoolManager::getInstance()->getCurrentPool()->clear();
    }
    // The dying batch has to reset these pointers, as the sprite would otherwise go on using freed
    // memory.
    EXPECT_EQ(kept->getBatchNode(), nullptr);
    EXPECT_EQ(kept->getTextureAtlas(), nullptr);
    kept->release();
}

TEST_F(SpriteBatchNodeTest, ReorderingToTheSameZFlagsNothing)
{
    Sprite* a = sprite();
    Sprite* b = sprite();
    batch_->addChildAtZOrder(a, 2);
    batch_->addChildAtZOrder(b, 1);
    batch_->sortAllChildren();
    // b has z 1 and a has z 2, so b comes first although it was added second.
    EXPECT_EQ(batch_->getDescendants(), (std::vector<Sprite*>{b, a}));
    // Placing a sprite zeroes its arrival; a real reorder would renumber it.
    ASSERT_EQ(a->getOrderOfArrival(), 0);
    batch_->reorderChild(a, 2);
    EXPECT_EQ(a->getOrderOfArrival(), 0);
    // Now z really changes, from 2 to 0, and the new arrival number is the sign that a reorder
    // took place.
    batch_->reorderChild(a, 0);
    EXPECT_NE(a->getOrderOfArrival(), 0);
    batch_->sortAllChildren();
    EXPECT_EQ(batch_->getDescendants(), (std::vector<Sprite*>{a, b}));
    // A z order set on the sprite itself reaches the batch with the new z already stored.
    b->setLocalZOrder(-1);
    batch_->sortAllChildren();
    EXPECT_EQ(batch_->getDescendants(), (std::vector<Sprite*>{b, a}));
    EXPECT_EQ(b->getAtlasIndex(), 0);
}

TEST_F(SpriteBatchNodeTest, QueuesOneBatchCommandOnlyWithQuads)
{
    Renderer* renderer = director_->getRenderer();
    // With no quads in the atlas, draw must leave the queue empty.
    batch_->draw(renderer, Mat4::IDENTITY, 0);
    EXPECT_TRUE(renderer->describeQueuedCommands().empty());
    batch_->addChild(sprite());
    batch_->addChild(sprite());
    batch_->draw(renderer, Mat4::IDENTITY, 0);
    const auto queued = renderer->describeQueuedCommands();
    // Two sprites still make a single command, as the batch is drawn as a whole.
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].type, static_cast<int>(RenderCommand::Type::BATCH_COMMAND));
    renderer->render();
}

TEST_F(SpriteBatchNodeTest, AHiddenParentZeroesAQuadUntilShown)
{
    Sprite* parent = sprite();
    Sprite* child = sprite();
    batch_->addChild(parent);
    parent->addChild(child);
    child->setPosition(Vec2(50, 50));
    writeQuads();
    ASSERT_FALSE(allZero(atlasQuad(child)));

    // Only the parent's flag changes. The child's quad must be zeroed as well, because a sprite
    // under a hidden parent isn't shown.
    parent->setVisible(false);
    writeQuads();
    EXPECT_TRUE(allZero(atlasQuad(child)));
    EXPECT_TRUE(allZero(atlasQuad(parent)));

    parent->setVisible(true);
    writeQuads();
    EXPECT_FALSE(allZero(atlasQuad(child)));
    // The parent sits at (0, 0), so its corner is at -8. The child's corner follows as -8 + 50 - 8
    // = 34 on both axes.
    EXPECT_EQ(atlasQuad(child).bl.vertices, Vec3(-8 + 50 - 8, -8 + 50 - 8, 0));
}

TEST_F(SpriteBatchNodeTest, RefusesWhatItCannotDraw)
{
    Texture2D* other = makeTexture(16, 16);
    struct Case
    {
        const char* name;
        // A function rather than a finished node, so the child is created inside the loop, just
        // before it is offered to the batch.
        std::function<Node*()> make;
        const char* logged;
    };
    const Case kCases[] = {
        {"a plain node", [] { return Node::create(); }, "only sprites can be children"},
        {"a sprite of another texture", [other] { return Sprite::createWithTexture(other); },
         "uses another texture"},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        Node* child = c.make();
        testing::internal::CaptureStdout();
        batch_->addChild(child);
        const std::string output = testing::internal::GetCapturedStdout();
        EXPECT_NE(output.find(c.logged), std::string::npos) << output;
        // Refusal has to leave the child untouched: no parent, so it can still be added elsewhere.
        EXPECT_EQ(child->getParent(), nullptr);
    }
    // A batched sprite takes only sprites.
    Sprite* parent = sprite();
    batch_->addChild(parent);
    testing::internal::CaptureStdout();
    parent->addChild(Node::create());
    EXPECT_NE(testing::internal::GetCapturedStdout().find("takes only sprites"), std::string::npos);
    EXPECT_EQ(parent->getChildrenCount(), 0);
    // The one quad is the parent's own. The refused node must not have taken a slot.
    EXPECT_EQ(batch_->getTextureAtlas()->getTotalQuads(), 1);
}

// A sixteen-bit index tells 65536 vertices apart, which at four per quad allows at most 16384
// quads. The test itself takes the limit from kMaxCapacity.
TEST_F(SpriteBatchNodeTest, StopsAtWhatSixteenBitIndicesAddress)
{
    // Reserving the full capacity at once means that the loop fills the atlas without growing it.
    SpriteBatchNode* full = SpriteBatchNode::createWithTexture(texture_, TextureAtlas::kMaxCapacity);
    ASSERT_NE(full, nullptr);
    for (int64_t i = 0; i < TextureAtlas::kMaxCapacity; ++i)
        full->addChild(sprite());
    ASSERT_EQ(full->getTextureAtlas()->getTotalQuads(), TextureAtlas::kMaxCapacity);
    Sprite* extra = sprite();
    testing::internal::CaptureStdout();
    full->addChild(extra);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("would pass the limit"), std::string::npos);
    // The batch has to turn the sprite away before changing anything, so parent, quad count and
    // child count all stay as they were.
    EXPECT_EQ(extra->getParent(), nullptr);
    EXPECT_EQ(full->getTextureAtlas()->getTotalQuads(), TextureAtlas::kMaxCapacity);
    EXPECT_EQ(full->getChildrenCount(), TextureAtlas::kMaxCapacity);
}

TEST_F(SpriteBatchNodeTest, LabelHelpersPlaceQuadsByIndex)
{
    SpriteBatchNode* small = SpriteBatchNode::createWithTexture(texture_, 3);
    ASSERT_NE(small, nullptr);
    Sprite* letter = sprite();
    // Slot 5 doesn't exist at capacity 3. One step gives 4 * 4 / 3 = 5, still too small for index
    // 5, and the next gives 6 * 4 / 3 = 8.
    small->insertQuadFromSprite(letter, 5);
    // 3 -> 5 -> 8: grown while the index is past the capacity.
    EXPECT_EQ(small->getTextureAtlas()->getCapacity(), 8);
    EXPECT_EQ(letter->getAtlasIndex(), 5);
    EXPECT_EQ(letter->getBatchNode(), small);
    // The sprite uses the batch for its quad without becoming its child, which is also why it is
    // missing from the descendants below.
    EXPECT_EQ(letter->getParent(), nullptr);

    Sprite* second = sprite();
    Sprite* first = sprite();
    // The second argument decides the place among the descendants, so 1 goes before 2 although it
    // is added later. The third becomes the tag.
    small->addSpriteWithoutQuad(second, 2, 7);
    small->addSpriteWithoutQuad(first, 1, 8);
    EXPECT_EQ(small->getDescendants(), (std::vector<Sprite*>{first, second}));
    EXPECT_EQ(first->getTag(), 8);
    EXPECT_EQ(first->getParent(), small);
}

TEST_F(SpriteBatchNodeTest, DrawsThreeSpritesInOneBatch)
{
    writePng("white.png", 16, 16);
    // The sprites below are created from the same file name and so share this cached texture,
    // without which the batch would refuse them.
    SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(director_->getTextureCache()->addImage("white.png"));
    ASSERT_NE(batch, nullptr);
    const Color3B colours[] = {Color3B(255, 0, 0), Color3B(0, 255, 0), Color3B(0, 0, 255)};
    for (int i = 0; i < 3; ++i)
    {
        Sprite* s = Sprite::create("white.png");
        ASSERT_NE(s, nullptr);
        s->setPosition(Vec2(100 + 50 * i, 300));
        s->setColor(colours[i]);
        batch->addChild(s);
    }
    Scene* scene = Scene::create();
    scene->addChild(batch);
    batch->setPosition(Vec2(10, 20));
    director_->runWithScene(scene);
    director_->mainLoop();

    EXPECT_TRUE(near(context()->readPixel(110, 320), Color4B(255, 0, 0, 255)));
    EXPECT_TRUE(near(context()->readPixel(160, 320), Color4B(0, 255, 0, 255)));
    EXPECT_TRUE(near(context()->readPixel(210, 320), Color4B(0, 0, 255, 255)));
    // The first sprite ends at x = 118 and the second starts at 152, so 135 must show the black
    // background.
    EXPECT_TRUE(near(context()->readPixel(135, 320), Color4B(0, 0, 0, 255)));
    EXPECT_EQ(director_->getRenderer()->getDrawnBatches(), 1u);
}

} // namespace e2d::test
