/*
 * Checks the emitter itself: how a property list is turned into settings and a texture, how many
 * particles each update emits and retires, and how position types, flips and blending act on them.
 * Most tests copy one plain list, change the few keys they are about, load it through a shared
 * helper and then step update by hand with chosen times. Because the base list has no variance and
 * no motion, a changed result can be traced to the changed key. Bad input is checked through the
 * captured log together with the harmless system that is left.
 */
#include "scene/ParticleSystem.h"

#include "core/FileUtils.h"
#include "renderer/Image.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"
#include "scene/ParticleSystemQuad.h"
#include "scene/Scene.h"
#include "support/ImageFixtures.h"
#include "support/MathPrinters.h"
#include "support/SpriteFixture.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <cmath>
#include <string>
#include <vector>

namespace e2d::test {
namespace {

// A still, single-colour emitter: every variance 0, gravity mode, nothing moves by itself.
ValueMap stillList()
{
    // These values give 10 / 2 = 5 particles a second, one every 0.2 s, and a duration of -1 runs
    // without end. Tests that replace the count or the life change that rate with it.
    ValueMap list;
    list["maxParticles"] = Value(10);
    list["duration"] = Value(-1.0f);
    list["blendFuncSource"] = Value(1);
    list["blendFuncDestination"] = Value(771);
    list["startColorRed"] = Value(1.0f);
    list["startColorGreen"] = Value(1.0f);
    list["startColorBlue"] = Value(1.0f);
    list["startColorAlpha"] = Value(1.0f);
    list["finishColorRed"] = Value(1.0f);
    list["finishColorGreen"] = Value(1.0f);
    list["finishColorBlue"] = Value(1.0f);
    list["finishColorAlpha"] = Value(1.0f);
    list["startParticleSize"] = Value(10.0f);
    list["finishParticleSize"] = Value(10.0f);
    list["emitterType"] = Value(0);
    list["particleLifespan"] = Value(2.0f);
    return list;
}

// The system starts with a pool of 0 and takes its real size from the list. A refused list gives
// null, so callers assert on the result before using it. The directory is the folder of the list
// file, which matters only when a texture is named.
ParticleSystemQuad* fromList(const ValueMap& list, const std::string& directory = "")
{
    ParticleSystemQuad* system = ParticleSystemQuad::createWithTotalParticles(0);
    EXPECT_NE(system, nullptr);
    if (system && !system->initWithDictionary(list, directory))
        return nullptr;
    return system;
}

// Packs three bytes into 24 bits and writes them as four 6-bit characters, the highest first.
// Missing bytes of the last group count as zero bits and their characters become '='. The two
// bytes 'n', 'o' (0x6E, 0x6F) give the values 27, 38 and 60, so the result is "bm8=". Empty input
// gives an empty string.
std::string base64(const Bytes& bytes)
{
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < bytes.size(); i += 3)
    {
        const unsigned n = (unsigned(bytes[i]) << 16) | (i + 1 < bytes.size() ? unsigned(bytes[i + 1]) << 8 : 0u) |
                           (i + 2 < bytes.size() ? unsigned(bytes[i + 2]) : 0u);
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += i + 1 < bytes.size() ? kAlphabet[(n >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? kAlphabet[n & 63] : '=';
    }
    return out;
}

Bytes solidPng(int w, int h, Color4B c)
{
    Bytes pixels;
    for (int i = 0; i < w * h; ++i)
        pixels.insert(pixels.end(), {c.r, c.g, c.b, c.a});
    return encodePng(pixels, w, h, PngColor::Rgba);
}

// The midpoint of one diagonal is the centre of the square whatever its rotation, so it stands for
// the particle's drawn position.
Vec2 centre(const ColorTexQuad& q)
{
    return Vec2((q.bl.vertices.x + q.tr.vertices.x) / 2, (q.bl.vertices.y + q.tr.vertices.y) / 2);
}

// Looks at every slot of the pool, not only the live ones, so a bad value left in an unused quad
// is caught too. A system without arrays has nothing to check and passes.
bool finiteQuads(const ParticleSystemQuad* system)
{
    const ColorTexQuad* quads = system->getQuads();
    for (int i = 0; quads && i < system->getTotalParticles(); ++i)
        for (const ColorTexVertex* v : {&quads[i].bl, &quads[i].br, &quads[i].tl, &quads[i].tr})
            if (!std::isfinite(v->vertices.x) || !std::isfinite(v->vertices.y) || !std::isfinite(v->texCoords.u) ||
                !std::isfinite(v->texCoords.v))
                return false;
    return true;
}

class ParticleSystemTest : public SpriteFixture
{
protected:
    void SetUp() override
    {
        SpriteFixture::SetUp();
        // A fixed seed makes the random draws, such as a start size with variance, the same on
        // each run.
        ParticleSystem::setRandomSeed(7);
    }
};

} // namespace

TEST_F(ParticleSystemTest, EmissionFollowsDurationRateAndPool)
{
    struct Case
    {
        const char* name;
        int maxParticles;
        float life;
        float duration;
        float dt;
        std::vector<int> counts; // after each update
        bool activeAtEnd;
    };
    // A particle is due only when the counter is greater than the interval, not equal to it. In
    // "forever" the first 0.5 s emits one and leaves 0.25, which is not enough for a second; the
    // next update starts from 0.75 and emits two. In "full pool" the particle born in update 2
    // leaves 0.2 on the counter and dies in update 3; the counter then goes to 0.8 and 1.4, so the
    // next birth is in update 5.
    const Case kCases[] = {
        // 10 over a life of 2: one particle once the counter passes 0.2 s.
        {"rate 5 per second", 10, 2, -1, 0.1f, {0, 0, 1}, true},
        // 400 over 100 s: one every 0.25 s, for ever.
        {"forever", 400, 100, -1, 0.5f, {1, 3, 5, 7}, true},
        // Stops in the first update past 0.5 s; what is out lives on.
        {"duration 0.5", 400, 100, 0.5f, 0.25f, {0, 1, 2, 2}, false},
        // One slot, life 1: the counter rests while the slot is taken, so no burst follows.
        {"full pool", 1, 1, -1, 0.6f, {0, 1, 0, 0, 1}, true},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        ValueMap list = stillList();
        list["maxParticles"] = Value(c.maxParticles);
        list["particleLifespan"] = Value(c.life);
        list["duration"] = Value(c.duration);
        ParticleSystemQuad* system = fromList(list);
        ASSERT_NE(system, nullptr);
        for (size_t i = 0; i < c.counts.size(); ++i)
        {
            system->update(c.dt);
            EXPECT_EQ(system->getParticleCount(), c.counts[i]) << "after update " << i + 1;
        }
        EXPECT_EQ(system->isActive(), c.activeAtEnd);
        if (!c.activeAtEnd)
        {
            // Elapsed time ends at exactly the duration: the third update brings it to 0.75, but
            // 0.5 is what remains once the system stops.
            EXPECT_FLOAT_EQ(system->getElapsed(), c.duration);
        }
    }
}

TEST_F(ParticleSystemTest, KeepValuesAndFlipFactor)
{
    // End size -1 keeps the start size.
    ValueMap sizes = stillList();
    sizes["finishParticleSize"] = Value(-1.0f);
    sizes["startParticleSizeVariance"] = Value(4.0f);
    ParticleSystemQuad* keep = fromList(sizes);
    ASSERT_NE(keep, nullptr);
    // Reading the size after the birth is necessary because the variance of 4 makes it differ from
    // 10. Particle 0 is 1.5 s old at the second read, still within its life of 2, so the slot
    // holds the same particle.
    keep->update(1.0f);
    const float born = keep->getParticles()[0].size;
    keep->update(0.5f);
    EXPECT_EQ(keep->getParticles()[0].size, born);

    // Radius mode: "minRadius" -1 keeps the start radius; "yCoordFlipped" -1 mirrors y.
    ValueMap radius = stillList();
    radius["emitterType"] = Value(1);
    radius["maxRadius"] = Value(50.0f);
    radius["minRadius"] = Value(-1.0f);
    radius["rotatePerSecond"] = Value(90.0f);
    radius["angle"] = Value(30.0f);
    ParticleSystemQuad* upright = fromList(radius);
    radius["yCoordFlipped"] = Value(-1);
    ParticleSystemQuad* flipped = fromList(radius);
    ASSERT_NE(upright, nullptr);
    ASSERT_NE(flipped, nullptr);
    EXPECT_EQ(flipped->getYCoordFlipped(), -1);
    for (ParticleSystemQuad* s : {upright, flipped})
    {
        // The first 0.3 s passes the interval of 0.2, so one particle exists to be compared. The
        // second step moves it on, which shows that the flip also holds after birth.
        s->update(0.3f);
        s->update(0.3f);
    }
    EXPECT_FLOAT_EQ(upright->getParticles()[0].radius, 50.0f);
    EXPECT_FLOAT_EQ(upright->getParticles()[0].pos.x, flipped->getParticles()[0].pos.x);
    EXPECT_FLOAT_EQ(upright->getParticles()[0].pos.y, -flipped->getParticles()[0].pos.y);
    // Without this check the mirrored comparison would also pass for two particles lying at y 0.
    EXPECT_NE(upright->getParticles()[0].pos.y, 0.0f);

    // Gravity mode: the flip reverses each step on both axes.
    ValueMap gravity = stillList();
    gravity["speed"] = Value(100.0f);
    gravity["angle"] = Value(45.0f);
    ParticleSystemQuad* forward = fromList(gravity);
    gravity["yCoordFlipped"] = Value(-1);
    ParticleSystemQuad* backward = fromList(gravity);
    for (ParticleSystemQuad* s : {forward, backward})
    {
        s->update(0.3f);
        s->update(0.3f);
    }
    // A positive x proves that the particle moved; two particles at rest would satisfy the sign
    // comparisons as well.
    EXPECT_GT(forward->getParticles()[0].pos.x, 0.0f);
    EXPECT_FLOAT_EQ(forward->getParticles()[0].pos.x, -backward->getParticles()[0].pos.x);
    EXPECT_FLOAT_EQ(forward->getParticles()[0].pos.y, -backward->getParticles()[0].pos.y);
}

TEST_F(ParticleSystemTest, TextureNameFollowsTheListFolder)
{
    // The two files share a base name in different folders, so picking the wrong folder still
    // finds a texture, only not the expected one.
    writePng("effects/star.png", 4, 4, Color4B(255, 0, 0, 255));
    writePng("images/star.png", 4, 4, Color4B(0, 0, 255, 255));
    struct Case { const char* name; const char* listFile; const char* textureName; const char* expected; };
    const Case kCases[] = {
        {"other folder", "effects/fire.plist", "images/star.png", "effects/star.png"},
        {"bare name", "effects/fire.plist", "star.png", "effects/star.png"},
        {"list without folder", "fire.plist", "images/star.png", "images/star.png"},
    };
    TextureCache* cache = director_->getTextureCache();
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        ValueMap list = stillList();
        list["textureFileName"] = Value(c.textureName);
        // Stands in for the folder part of the list's path. The list is passed as a map, so the
        // plist files named in the cases need not exist. With an empty folder the texture name is
        // used as given.
        const std::string folder = std::string(c.listFile).find('/') == std::string::npos ? "" : "effects/";
        ParticleSystemQuad* system = fromList(list, folder);
        ASSERT_NE(system, nullptr);
        ASSERT_NE(system->getTexture(), nullptr);
        // The texture must be the very object cached under the expected full path, so equal size
        // or content is not enough to pass.
        EXPECT_EQ(system->getTexture(), cache->getTextureForKey(FileUtils::getInstance()->fullPathForFilename(c.expected)));
    }
}

TEST_F(ParticleSystemTest, AutoRemoveLeavesWhenTheLastParticleDiesAndSurvivesItsUpdate)
{
    ValueMap list = stillList();
    list["maxParticles"] = Value(1);
    list["particleLifespan"] = Value(0.3f);
    ParticleSystemQuad* system = fromList(list);
    ASSERT_NE(system, nullptr);
    system->setAutoRemoveOnFinish(true);
    Node* parent = Node::create();
    // The pool is cleared below, and without this reference the parent would go with it, taking
    // the system along.
    parent->retain();
    parent->addChild(system);
    // Only the parent holds it now.
    PoolManager::getInstance()->getCurrentPool()->clear();

    int updates = 0;
    // The limit of 20 ends the loop if the system is never removed. Update 1 leaves the pool empty
    // as well, yet the system must stay, since nothing has died so far.
    while (system->getParent() && updates < 20)
    {
        system->update(0.2f);
        ++updates;
    }
    // Born in update 2 (counter 0.4 > 0.3), gone in update 3 although still active.
    EXPECT_EQ(updates, 3);
    EXPECT_EQ(parent->getChildrenCount(), 0);
    EXPECT_TRUE(system->isActive());
    // The parent has no children left, so this one reference is not the parent's. It is what makes
    // it valid to read the system after the update that removed it.
    EXPECT_EQ(system->getReferenceCount(), 1u);
    parent->release();
}

TEST_F(ParticleSystemTest, BlendRulesFollowTheTexture)
{
    ParticleSystemQuad* system = fromList(stillList());
    ASSERT_NE(system, nullptr);
    system->setTexture(makeTexture(4, 4));
    // A straight-alpha texture under the premultiplied default switches to source alpha.
    EXPECT_EQ(system->getBlendFunc(), BlendFunc::ALPHA_NON_PREMULTIPLIED);
    system->setBlendAdditive(true);
    EXPECT_TRUE(system->isBlendAdditive());
    system->setBlendAdditive(false);
    // Turning additive off looks at the texture again: the source factor is 0x302 for straight
    // alpha, not the 1 that the list asked for.
    EXPECT_EQ(system->getBlendFunc(), (BlendFunc{0x302, 0x303}));
    EXPECT_FALSE(system->isBlendAdditive());
}

TEST_F(ParticleSystemTest, PositionTypesFollowTheirEmitter)
{
    struct Case
    {
        const char* name;
        ParticleSystem::PositionType type;
        bool moveParent; // else the emitter itself moves
        float shift;     // of the drawn particle along x
    };
    using PT = ParticleSystem::PositionType;
    // Quads are laid out in the emitter's own space. When the emitter moves by +50 and the
    // particle stays where it was in the world, its quad shifts by -50. A relative particle is
    // tied to the parent's space, so it lags behind the emitter but travels with the parent. A
    // grouped one follows both.
    const Case kCases[] = {
        {"free, emitter moves", PT::FREE, false, -50},   {"free, parent moves", PT::FREE, true, -50},
        {"relative, emitter moves", PT::RELATIVE, false, -50}, {"relative, parent moves", PT::RELATIVE, true, 0},
        {"grouped, emitter moves", PT::GROUPED, false, 0}, {"grouped, parent moves", PT::GROUPED, true, 0},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        ValueMap list = stillList();
        list["maxParticles"] = Value(1);
        ParticleSystemQuad* system = fromList(list);
        ASSERT_NE(system, nullptr);
        system->setPositionType(c.type);
        // The list alone gives 1 / 2 = 0.5 particles a second, too slow for the 0.3 s below. The
        // rate is set after loading because loading works it out from count and life.
        system->setEmissionRate(10.0f);
        Node* parent = Node::create();
        parent->addChild(system);
        system->update(0.3f);
        ASSERT_EQ(system->getParticleIndex(), 1);
        const Vec2 before = centre(system->getQuads()[0]);
        if (c.moveParent)
            parent->setPosition(Vec2(50, 0));
        else
            system->setPosition(Vec2(50, 0));
        // The move changes nothing in the quads until an update writes them again. The particle is
        // 0.4 s old by then and still alive.
        system->update(0.1f);
        const Vec2 after = centre(system->getQuads()[0]);
        EXPECT_NEAR(after.x - before.x, c.shift, 1e-3);
        EXPECT_NEAR(after.y - before.y, 0, 1e-3);
    }
}

TEST_F(ParticleSystemTest, EmbeddedTextureDataDrawsItsPixels)
{
    struct Case { const char* name; Bytes (*wrap)(const Bytes&); };
    const Case kCases[] = {{"gzip", gzipBytes}, {"zlib", zlibBytes}};
    Scene* scene = Scene::create();
    director_->runWithScene(scene);
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        ValueMap list = stillList();
        list["maxParticles"] = Value(1);
        list["startParticleSize"] = Value(20.0f);
        list["finishParticleSize"] = Value(20.0f);
        list["sourcePositionx"] = Value(200.0f);
        list["sourcePositiony"] = Value(300.0f);
        list["textureFileName"] = Value("missing.png");
        // The data is a PNG, compressed, then written as base64, so loading has to undo all three
        // steps. The file name leads nowhere, which leaves this data as the only source of the
        // green pixels.
        list["textureImageData"] = Value(base64(c.wrap(solidPng(4, 4, Color4B(0, 255, 0, 255)))));
        ParticleSystemQuad* system = fromList(list);
        ASSERT_NE(system, nullptr);
        ASSERT_NE(system->getTexture(), nullptr);
        EXPECT_EQ(system->getTexture()->getPixelsWide(), 4);

        system->setEmissionRate(10.0f);
        scene->addChild(system);
        system->update(0.5f);
        ASSERT_EQ(system->getParticleIndex(), 1);
        director_->mainLoop();
        EXPECT_TRUE(near(context()->readPixel(200, 300), Color4B(0, 255, 0, 255)));
        // With a size of 20 the square ends 10 points from its centre, so a point 30 away shows
        // the background.
        EXPECT_FALSE(near(context()->readPixel(230, 300), Color4B(0, 255, 0, 255)));
        scene->removeChild(system, true);
        // Both cases use the same texture file name. Emptying the cache keeps the gzip texture
        // from being found when the zlib data should be decoded.
        director_->getTextureCache()->removeAllTextures();
    }
}

TEST_F(ParticleSystemTest, BadListsGiveAnEmptySystemWithTheirLogLine)
{
    struct Case { const char* name; std::string key; Value value; const char* line; };
    // The three texture cases fail one stage later each time: the first is not base64, the second
    // decodes but is not compressed data, the third inflates to bytes that are no image.
    const Case kCases[] = {
        {"emitterType 7", "emitterType", Value(7), "emitterType 7 is neither"},
        {"broken base64", "textureImageData", Value("!!!!"), "textureImageData is not base64"},
        {"broken inflate", "textureImageData", Value(base64(Bytes{'n', 'o', 't', ' ', 'z', 'i', 'p'})),
         "textureImageData does not inflate"},
        {"broken image", "textureImageData", Value(base64(gzipBytes(Bytes{'n', 'o', 'p', 'e'}))),
         "textureImageData is not an image"},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        ValueMap list = stillList();
        list[c.key] = c.value;
        std::string xml = "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>";
        // Numbers are written as reals whatever their type, and only strings keep their own tag.
        // Nothing is escaped, so a value must hold no '<' or '&'; base64 text and "!!!!" meet
        // that.
        for (const auto& [key, value] : list)
        {
            if (value.getType() == Value::Type::STRING)
                xml += "<key>" + key + "</key><string>" + value.asString() + "</string>";
            else
                xml += "<key>" + key + "</key><real>" + value.asString() + "</real>";
        }
        xml += "</dict></plist>";
        resources_.write("bad.plist", xml);

        auto* direct = ParticleSystemQuad::createWithTotalParticles(0);
        testing::internal::CaptureStdout();
        // The two ways of loading differ: initWithFile reports the failure, while create still
        // returns a system, with no particles and no texture. One capture spans both calls.
        EXPECT_FALSE(direct->initWithFile("bad.plist"));
        ParticleSystemQuad* system = ParticleSystemQuad::create("bad.plist");
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find(c.line), std::string::npos) << out;
        EXPECT_NE(out.find("bad.plist gives an empty particle system"), std::string::npos);
        ASSERT_NE(system, nullptr);
        EXPECT_EQ(system->getTotalParticles(), 0);
        EXPECT_EQ(system->getTexture(), nullptr);
        system->update(1.0f);
        EXPECT_EQ(system->getParticleCount(), 0);
    }

    testing::internal::CaptureStdout();
    ParticleSystemQuad* missing = ParticleSystemQuad::create("nowhere.plist");
    EXPECT_NE(testing::internal::GetCapturedStdout().find("could not read the particle list nowhere.plist"),
              std::string::npos);
    // An unreadable file also gives a usable object instead of null, and updating and drawing it
    // queues nothing.
    ASSERT_NE(missing, nullptr);
    Renderer* renderer = director_->getRenderer();
    missing->update(1.0f);
    missing->draw(renderer, Mat4::IDENTITY, 0);
    EXPECT_TRUE(renderer->describeQueuedCommands().empty());
}

TEST_F(ParticleSystemTest, CountsAndLifeAreKeptInRange)
{
    struct Case { const char* name; int maxParticles; float life; int total; const char* line; };
    // Counts are clamped to 0 and 16384 and the load still succeeds. A life of 0 is only logged
    // and leaves the count at 10.
    const Case kCases[] = {
        {"negative count", -5, 2, 0, "maxParticles -5 is below 0"},
        {"huge count", 1000000000, 2, 16384, "maxParticles 1000000000 is above 16384"},
        {"life 0", 10, 0, 10, "particle life 0 is not positive"},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        ValueMap list = stillList();
        list["maxParticles"] = Value(c.maxParticles);
        list["particleLifespan"] = Value(c.life);
        testing::internal::CaptureStdout();
        ParticleSystemQuad* system = fromList(list);
        EXPECT_NE(testing::internal::GetCapturedStdout().find(c.line), std::string::npos);
        ASSERT_NE(system, nullptr);
        EXPECT_EQ(system->getTotalParticles(), c.total);
        for (int i = 0; i < 3; ++i)
            system->update(0.1f);
        // The rate is count over life, and a life of 0 gives no usable one, so nothing may be
        // emitted although the pool has room.
        if (c.life == 0)
        {
            EXPECT_EQ(system->getParticleCount(), 0);
        }
        EXPECT_TRUE(finiteQuads(system));
    }
    // Colour, size and spin over a time to live of 0 change by 0, not by infinity.
    ParticleSystemQuad* zero = fromList(stillList());
    ASSERT_NE(zero, nullptr);
    // Setting the life after loading a good list leads past the check made at load time, straight
    // to the division in initParticle. Size, for example, changes by 30 - 10 = 20 over 0 s, which
    // would be infinite without a guard.
    zero->setLife(0);
    zero->setEndSize(30);
    zero->setEndSpin(90);
    zero->setEndColor(Color4F(0, 0, 0, 0));
    Particle p;
    zero->initParticle(&p);
    EXPECT_EQ(p.timeToLive, 0.0f);
    EXPECT_EQ(p.deltaSize, 0.0f);
    EXPECT_EQ(p.deltaRotation, 0.0f);
    EXPECT_EQ(p.deltaColor.r, 0.0f);
    EXPECT_EQ(p.deltaColor.a, 0.0f);
}

} // namespace e2d::test
