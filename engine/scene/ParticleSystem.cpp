/*
 * Simulates a pool of particles for an emitter node and loads its settings from a property list.
 * initWithFile feeds initWithDictionary, which first sizes the pool through initWithTotalParticles
 * and then replaces the defaults set there. Each update emits new records, ages those in slots 0
 * to particleCount_ - 1, passes their positions to updateQuadWithParticle and refills a dead slot
 * with the last live record. Variances are drawn from one random source shared by all systems.
 * setTexture and setBlendFunc both end in updateBlendFunc, which matches the blend mode to the
 * texture's alpha.
 */
#include "scene/ParticleSystem.h"

#include "core/Base64.h"
#include "core/Director.h"
#include "core/FileUtils.h"
#include "core/Log.h"
#include "math/Mat4.h"
#include "math/MathUtil.h"
#include "math/Vec3.h"
#include "renderer/CompressionUtils.h"
#include "renderer/Image.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"
#include "scene/ParticleBatchNode.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <random>

namespace e2d {
namespace {

constexpr uint32_t kSrcAlpha = 0x302; // GL_SRC_ALPHA

// The fixed seed gives the same sequence on every run until setRandomSeed is called.
std::mt19937& randomSource()
{
    static std::mt19937 source(5489u);
    return source;
}

// Returns a reference, so the null Value for a missing key is static and outlives the call. A
// reference to a found value is good only as long as the dictionary entry.
const Value& lookup(const ValueMap& dictionary, const char* key)
{
    static const Value kNull;
    const auto found = dictionary.find(key);
    return found == dictionary.end() ? kNull : found->second;
}

float real(const ValueMap& dictionary, const char* key)
{
    return lookup(dictionary, key).asFloat();
}

int integer(const ValueMap& dictionary, const char* key)
{
    return lookup(dictionary, key).asInt();
}

// A float-to-int conversion that clamps instead of overflowing.
int truncated(float value)
{
    // Only NaN differs from itself. It would fail both range tests below and reach the cast, which
    // is undefined for it.
    if (!(value == value))
        return 0;
    // As a float this limit rounds to 2147483648, so the test catches exactly the values too large
    // for int: 3e9 gives 2147483647.
    if (value >= 2147483647.0f)
        return std::numeric_limits<int>::max();
    if (value <= -2147483648.0f)
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

// The argument order matters: std::max returns its first argument when a comparison with NaN is
// false, so NaN comes out as 0.
float clamp01(float v)
{
    return std::min(1.0f, std::max(0.0f, v));
}

// Per-second change that brings `from` to `to` over timeToLive; 0 for a particle born dead.
float perSecond(float from, float to, float timeToLive)
{
    return timeToLive > 0.0f ? (to - from) / timeToLive : 0.0f;
}

// The base64 and inflate calls hand back buffers through raw pointers; this deleter releases them
// with std::free on each early return.
struct FreeDeleter
{
    void operator()(unsigned char* p) const { std::free(p); }
};
using Buffer = std::unique_ptr<unsigned char, FreeDeleter>;

} // namespace

// Reseeds the shared source, so the later draws of all systems change. The same seed and the same
// order of draws repeat an effect.
void ParticleSystem::setRandomSeed(uint32_t seed)
{
    randomSource().seed(seed);
}

float ParticleSystem::randomMinus1To1()
{
    // 31 random bits, as the C library's rand() gives.
    const uint32_t n = randomSource()() >> 1;
    // Maps 0 to -1 and 1073741824 to 0. The cast to float rounds the largest n up to 2147483648,
    // so the result can be 1 itself.
    return 2.0f * (static_cast<float>(n) / 2147483648.0f) - 1.0f;
}

// The pool comes from calloc, so it is freed and not deleted. batchNode_ is not released because
// setBatchNode takes no reference; the batch must outlive its use here or be cleared first.
ParticleSystem::~ParticleSystem()
{
    std::free(particles_);
    particles_ = nullptr;
    safeReleaseNull(texture_);
}

bool ParticleSystem::init()
{
    return initWithTotalParticles(150);
}

bool ParticleSystem::initWithFile(const std::string& plistFile)
{
    FileUtils* files = FileUtils::getInstance();
    plistFile_ = files->fullPathForFilename(plistFile);
    // An unresolved path gives an empty map, so a missing file and an empty list end in the same
    // failure.
    ValueMap dictionary = plistFile_.empty() ? ValueMap() : files->getValueMapFromFile(plistFile_);
    if (dictionary.empty())
    {
        log("ParticleSystem: could not read the particle list %s", plistFile.c_str());
        return false;
    }
    // The directory comes from the name as passed, not from the resolved path, and keeps its
    // slash: fx/fire.plist gives fx/, and fire.plist gives an empty string.
    const auto slash = plistFile.rfind('/');
    const std::string directory = slash == std::string::npos ? std::string() : plistFile.substr(0, slash + 1);
    if (!initWithDictionary(dictionary, directory))
    {
        log("ParticleSystem: the particle list %s did not initialise", plistFile.c_str());
        return false;
    }
    return true;
}

// Brings a count into the range 0 to kMaxTotalParticles instead of refusing it, so -5 becomes 0.
// operation only labels the log line.
int ParticleSystem::clampTotalParticles(int n, const char* operation)
{
    if (n < 0)
    {
        log("ParticleSystem: %s %d is below 0; using 0", operation, n);
        return 0;
    }
    if (n > kMaxTotalParticles)
    {
        log("ParticleSystem: %s %d is above %d; capped", operation, n, kMaxTotalParticles);
        return kMaxTotalParticles;
    }
    return n;
}

// Spreads the pool over one mean lifetime: 100 particles with a life of 2 seconds give 50 per
// second. A life that is zero, negative or NaN gives 0, which update takes as no emission.
float ParticleSystem::emissionRateFor(int total) const
{
    if (life_ > 0.0f)
        return static_cast<float>(total) / life_;
    if (total > 0)
        log("ParticleSystem: particle life %g is not positive; the system emits nothing", static_cast<double>(life_));
    return 0.0f;
}

// A batch node must be set before this call to count, since it decides whether a texture is
// loaded. There is no rollback: a false return can leave the pool and the fields read so far
// already replaced.
bool ParticleSystem::initWithDictionary(const ValueMap& dictionary, const std::string& directory)
{
    const int maxParticles = clampTotalParticles(integer(dictionary, "maxParticles"), "maxParticles");
    // Comes before the other keys because it resets the blend function and emitter mode, among
    // others, and would wipe values read earlier.
    if (!initWithTotalParticles(maxParticles))
        return false;

    configName_ = lookup(dictionary, "configName").asString();
    const bool configured = !configName_.empty();
    // With a configuration name these keys are whole numbers written as reals.
    auto configuredReal = [&](const char* key) {
        // Drops the fraction when a configuration name is present, so 99.7 is read as 99.
        return configured ? static_cast<float>(truncated(real(dictionary, key))) : real(dictionary, key);
    };

    angle_ = real(dictionary, "angle");
    angleVar_ = real(dictionary, "angleVariance");
    duration_ = real(dictionary, "duration");
    blendFunc_.src = static_cast<uint32_t>(configured ? truncated(real(dictionary, "blendFuncSource"))
                                                       : integer(dictionary, "blendFuncSource"));
    blendFunc_.dst = static_cast<uint32_t>(integer(dictionary, "blendFuncDestination"));

    startColor_ = Color4F(real(dictionary, "startColorRed"), real(dictionary, "startColorGreen"),
                          real(dictionary, "startColorBlue"), real(dictionary, "startColorAlpha"));
    startColorVar_ = Color4F(real(dictionary, "startColorVarianceRed"), real(dictionary, "startColorVarianceGreen"),
                             real(dictionary, "startColorVarianceBlue"), real(dictionary, "startColorVarianceAlpha"));
    endColor_ = Color4F(real(dictionary, "finishColorRed"), real(dictionary, "finishColorGreen"),
                        real(dictionary, "finishColorBlue"), real(dictionary, "finishColorAlpha"));
    endColorVar_ = Color4F(real(dictionary, "finishColorVarianceRed"), real(dictionary, "finishColorVarianceGreen"),
                           real(dictionary, "finishColorVarianceBlue"), real(dictionary, "finishColorVarianceAlpha"));

    startSize_ = real(dictionary, "startParticleSize");
    startSizeVar_ = real(dictionary, "startParticleSizeVariance");
    endSize_ = real(dictionary, "finishParticleSize");
    endSizeVar_ = real(dictionary, "finishParticleSizeVariance");

    setPosition(Vec2(real(dictionary, "sourcePositionx"), real(dictionary, "sourcePositiony")));
    posVar_ = Vec2(real(dictionary, "sourcePositionVariancex"), real(dictionary, "sourcePositionVariancey"));

    startSpin_ = real(dictionary, "rotationStart");
    startSpinVar_ = real(dictionary, "rotationStartVariance");
    endSpin_ = real(dictionary, "rotationEnd");
    endSpinVar_ = real(dictionary, "rotationEndVariance");

    // Only the keys of the chosen mode are read; the fields of the other mode keep what they held.
    const int emitterType = integer(dictionary, "emitterType");
    if (emitterType == 0)
    {
        emitterMode_ = Mode::GRAVITY;
        gravity_ = Vec2(real(dictionary, "gravityx"), real(dictionary, "gravityy"));
        speed_ = real(dictionary, "speed");
        speedVar_ = real(dictionary, "speedVariance");
        radialAccel_ = real(dictionary, "radialAcceleration");
        radialAccelVar_ = real(dictionary, "radialAccelVariance");
        tangentialAccel_ = real(dictionary, "tangentialAcceleration");
        tangentialAccelVar_ = real(dictionary, "tangentialAccelVariance");
        rotationIsDir_ = lookup(dictionary, "rotationIsDir").asBool();
    }
    else if (emitterType == 1)
    {
        emitterMode_ = Mode::RADIUS;
        startRadius_ = configuredReal("maxRadius");
        startRadiusVar_ = real(dictionary, "maxRadiusVariance");
        endRadius_ = configuredReal("minRadius");
        endRadiusVar_ = real(dictionary, "minRadiusVariance");
        rotatePerSecond_ = configuredReal("rotatePerSecond");
        rotatePerSecondVar_ = real(dictionary, "rotatePerSecondVariance");
    }
    else
    {
        log("ParticleSystem: emitterType %d is neither 0 (gravity) nor 1 (radius)", emitterType);
        return false;
    }

    life_ = real(dictionary, "particleLifespan");
    lifeVar_ = real(dictionary, "particleLifespanVariance");
    // Needs life_ from just above and the clamped total, not the raw maxParticles value.
    emissionRate_ = emissionRateFor(totalParticles_);

    // A batched system skips the texture, opacity and flip settings altogether.
    if (!batchNode_)
    {
        opacityModifyRGB_ = false;

        std::string textureName = lookup(dictionary, "textureFileName").asString();
        // The image is looked for beside the particle list: with directory fx/, both spark.png and
        // img/spark.png become fx/spark.png. Without a directory the name is used as written.
        const auto slash = textureName.rfind('/');
        if (slash != std::string::npos)
        {
            const std::string textureDir = textureName.substr(0, slash + 1);
            if (!directory.empty() && textureDir != directory)
                textureName = directory + textureName.substr(slash + 1);
        }
        else if (!directory.empty() && !textureName.empty())
        {
            textureName = directory + textureName;
        }

        TextureCache* cache = Director::getInstance()->getTextureCache();
        Texture2D* texture = nullptr;
        if (!textureName.empty() && cache)
        {
            FileUtils* files = FileUtils::getInstance();
            // A missing image file is not final, as the list may embed the image, so the popup is
            // turned off for this attempt and the earlier setting is put back afterwards.
            const bool notify = files->isPopupNotify();
            files->setPopupNotify(false);
            texture = cache->addImage(textureName);
            files->setPopupNotify(notify);
            if (texture)
                setTexture(texture);
        }

        const std::string textureData = lookup(dictionary, "textureImageData").asString();
        // Runs only when no file gave a texture: base64 text is decoded, inflated, read as an
        // image and turned into a cached texture, and a failure at any step fails the init. With
        // neither a file nor embedded data the init still succeeds, without loading a texture.
        if (!texture && !textureData.empty())
        {
            unsigned char* raw = nullptr;
            const unsigned decodedLength = base64Decode(reinterpret_cast<const unsigned char*>(textureData.data()),
                                                        static_cast<unsigned>(textureData.size()), &raw);
            Buffer decoded(raw);
            if (!decoded || decodedLength == 0)
            {
                log("ParticleSystem: textureImageData is not base64");
                return false;
            }
            unsigned char* inflatedRaw = nullptr;
            const int64_t inflatedLength = CompressionUtils::inflateMemory(decoded.get(), decodedLength, &inflatedRaw);
            Buffer inflated(inflatedRaw);
            if (!inflated || inflatedLength <= 0)
            {
                log("ParticleSystem: textureImageData does not inflate");
                return false;
            }
            // This function holds the reference from new, and gives it up both on the failure path
            // and after the cache has been asked for the texture.
            auto* image = new Image();
            if (!image->initWithImageData(inflated.get(), inflatedLength))
            {
                log("ParticleSystem: textureImageData is not an image");
                image->release();
                return false;
            }
            // The list's path is part of the cache key, so equal texture names embedded in two
            // lists do not collide.
            if (cache)
                texture = cache->addImage(image, plistFile_ + textureName);
            image->release();
            if (!texture)
            {
                log("ParticleSystem: textureImageData made no texture");
                return false;
            }
            setTexture(texture);
        }

        // update uses this number as a multiplier on motion, so a missing key must give 1, not 0,
        // which would stop the movement.
        const Value& flipped = lookup(dictionary, "yCoordFlipped");
        yCoordFlipped_ = flipped.isNull() ? 1 : flipped.asInt();
    }
    return true;
}

// May be called again on a system in use: the old pool is freed and its particles are dropped.
// calloc zeroes the new records.
bool ParticleSystem::initWithTotalParticles(int numberOfParticles)
{
    numberOfParticles = clampTotalParticles(numberOfParticles, "total particles");
    totalParticles_ = numberOfParticles;
    std::free(particles_);
    // One record at least, so an empty pool is still a pool.
    particles_ = static_cast<Particle*>(std::calloc(size_t(std::max(numberOfParticles, 1)), sizeof(Particle)));
    // With the total at 0 the emission loop in update never tries to fill a slot of the pool that
    // could not be made.
    if (!particles_)
    {
        log("ParticleSystem: out of memory for %d particles", numberOfParticles);
        allocatedParticles_ = 0;
        totalParticles_ = 0;
        return false;
    }
    allocatedParticles_ = numberOfParticles;
    particleCount_ = 0;
    // Pairs slot i with quad i, counted from the system's own atlasIndex_.
    if (batchNode_)
        for (int i = 0; i < totalParticles_; ++i)
            particles_[i].atlasIndex = static_cast<uint32_t>(i);
    active_ = true;
    blendFunc_ = BlendFunc::ALPHA_PREMULTIPLIED;
    positionType_ = PositionType::FREE;
    emitterMode_ = Mode::GRAVITY;
    autoRemoveOnFinish_ = false;
    transformSystemDirty_ = false;
    return true;
}

// Fills the first free slot and counts it only once its fields are set. A full pool refuses and
// changes nothing.
bool ParticleSystem::addParticle()
{
    if (isFull())
        return false;
    initParticle(&particles_[particleCount_]);
    ++particleCount_;
    return true;
}

// Turns the settings into one particle's start values and per-second changes, which update then
// only has to add up. Each R() is a new draw from -1 to 1, so 50 with variance 10 lands between 40
// and 60. Adding, removing or moving a draw changes the later values for a given seed.
void ParticleSystem::initParticle(Particle* particle)
{
    auto R = randomMinus1To1;
    // A sum below 0 becomes 0. perSecond then gives zero changes instead of dividing by it, and
    // the next ageing pass removes the particle.
    particle->timeToLive = std::max(0.0f, life_ + lifeVar_ * R());
    const float ttl = particle->timeToLive;

    particle->pos.x = sourcePosition_.x + posVar_.x * R();
    particle->pos.y = sourcePosition_.y + posVar_.y * R();

    // Both ends are clamped before the rate is taken, so the colour runs between valid values. Red
    // from 1 to 0.5 over 2 seconds changes by -0.25 per second.
    Color4F start;
    start.r = clamp01(startColor_.r + startColorVar_.r * R());
    start.g = clamp01(startColor_.g + startColorVar_.g * R());
    start.b = clamp01(startColor_.b + startColorVar_.b * R());
    start.a = clamp01(startColor_.a + startColorVar_.a * R());
    Color4F end;
    end.r = clamp01(endColor_.r + endColorVar_.r * R());
    end.g = clamp01(endColor_.g + endColorVar_.g * R());
    end.b = clamp01(endColor_.b + endColorVar_.b * R());
    end.a = clamp01(endColor_.a + endColorVar_.a * R());
    particle->color = start;
    particle->deltaColor.r = perSecond(start.r, end.r, ttl);
    particle->deltaColor.g = perSecond(start.g, end.g, ttl);
    particle->deltaColor.b = perSecond(start.b, end.b, ttl);
    particle->deltaColor.a = perSecond(start.a, end.a, ttl);

    const float startSize = std::max(0.0f, startSize_ + startSizeVar_ * R());
    particle->size = startSize;
    // The marker value keeps the size constant, and no random number is drawn for the end size.
    if (endSize_ == START_SIZE_EQUAL_TO_END_SIZE)
        particle->deltaSize = 0.0f;
    else
        particle->deltaSize = perSecond(startSize, std::max(0.0f, endSize_ + endSizeVar_ * R()), ttl);

    const float startSpin = startSpin_ + startSpinVar_ * R();
    const float endSpin = endSpin_ + endSpinVar_ * R();
    particle->rotation = startSpin;
    particle->deltaRotation = perSecond(startSpin, endSpin, ttl);

    // Records where the emitter stood at birth, so update can subtract its movement since. FREE
    // uses world space and RELATIVE the node's own position; update does not read startPos for any
    // other type.
    if (positionType_ == PositionType::FREE)
        particle->startPos = convertToWorldSpace(Vec2::ZERO);
    else if (positionType_ == PositionType::RELATIVE)
        particle->startPos = position_;

    const float a = (angle_ + angleVar_ * R()) * kDegreesToRadians;
    if (emitterMode_ == Mode::GRAVITY)
    {
        const float s = speed_ + speedVar_ * R();
        // An angle of 90 degrees and a speed of 100 give a velocity of about (0, 100).
        particle->dir = Vec2(std::cos(a), std::sin(a)) * s;
        particle->radialAccel = radialAccel_ + radialAccelVar_ * R();
        particle->tangentialAccel = tangentialAccel_ + tangentialAccelVar_ * R();
        // Replaces the start spin with the direction of travel at birth: a velocity of (0, 100)
        // gives -90 degrees. deltaRotation still turns the particle from there.
        if (rotationIsDir_)
            particle->rotation = -std::atan2(particle->dir.y, particle->dir.x) * kRadiansToDegrees;
    }
    else
    {
        // In this mode angle and radius are the real state. update works out pos from them on each
        // pass and so replaces the pos drawn above.
        particle->radius = startRadius_ + startRadiusVar_ * R();
        if (endRadius_ == START_RADIUS_EQUAL_TO_END_RADIUS)
            particle->deltaRadius = 0.0f;
        else
            particle->deltaRadius = perSecond(particle->radius, endRadius_ + endRadiusVar_ * R(), ttl);
        particle->angle = a;
        particle->deltaAngle = (rotatePerSecond_ + rotatePerSecondVar_ * R()) * kDegreesToRadians;
    }
}

// Ends emission only; live particles keep ageing in update until their time runs out.
void ParticleSystem::stopSystem()
{
    active_ = false;
    elapsed_ = duration_;
    emitCounter_ = 0.0f;
}

// Restarts emission without emptying the pool here. A lifetime of 0 sends the old particles
// through the normal removal in update, which also blanks quads in a batch.
void ParticleSystem::resetSystem()
{
    active_ = true;
    elapsed_ = 0.0f;
    for (int i = 0; i < particleCount_; ++i)
        particles_[i].timeToLive = 0.0f;
}

// Emits first and ages second, so a particle born in this call is also moved by the full dt and
// has its quad written before the call ends.
void ParticleSystem::update(float dt)
{
    if (active_ && emissionRate_ > 0.0f)
    {
        // Seconds between two births; the test above keeps the divisor from being 0. At 50 per
        // second this is 0.02, so a dt of 0.05 emits two particles and carries about 0.01 into the
        // next frame.
        const float rate = 1.0f / emissionRate_;
        // A full pool adds no time to the counter, so a long wait for room does not build up a
        // burst.
        if (particleCount_ < totalParticles_)
        {
            emitCounter_ += dt;
            while (particleCount_ < totalParticles_ && emitCounter_ > rate)
            {
                addParticle();
                emitCounter_ -= rate;
            }
        }
        elapsed_ += dt;
        // Checked after emission, so the frame that passes the duration still emits its share.
        if (duration_ != DURATION_INFINITY && duration_ < elapsed_)
            stopSystem();
    }

    particleIdx_ = 0;
    // The emitter's place and the inverse transform are the same for all particles in a frame, so
    // they are worked out once before the loop.
    Vec2 currentPosition = Vec2::ZERO;
    if (positionType_ == PositionType::FREE)
        currentPosition = convertToWorldSpace(Vec2::ZERO);
    else if (positionType_ == PositionType::RELATIVE)
        currentPosition = position_;
    const Mat4 worldToNode = getWorldToNodeTransform();
    const float flip = static_cast<float>(yCoordFlipped_);

    // Invisible systems still age their particles.
    {
        while (particleIdx_ < particleCount_)
        {
            // The index moves on only past a live particle. If slot 1 of 5 dies, slot 4 is copied
            // into it, the count drops to 4 and slot 1 is visited again, so the moved particle is
            // still aged exactly once.
            Particle* p = &particles_[particleIdx_];
            p->timeToLive -= dt;
            if (p->timeToLive > 0.0f)
            {
                if (emitterMode_ == Mode::GRAVITY)
                {
                    // At the origin there is no outward direction, so radial and tangential pull
                    // stay zero and gravity acts alone.
                    Vec2 radial = Vec2::ZERO;
                    if (p->pos.x != 0.0f || p->pos.y != 0.0f)
                        radial = p->pos.getNormalized();
                    // The outward direction turned by a quarter circle: (1, 0) gives (0, 1).
                    const Vec2 tangential(-radial.y, radial.x);
                    const Vec2 accel = radial * p->radialAccel + tangential * p->tangentialAccel + gravity_;
                    // Velocity changes before position, so this frame's acceleration already
                    // counts in this frame's move.
                    p->dir += accel * dt;
                    p->pos += p->dir * dt * flip;
                }
                else
                {
                    p->angle += p->deltaAngle * dt;
                    p->radius += p->deltaRadius * dt;
                    p->pos.x = -std::cos(p->angle) * p->radius;
                    p->pos.y = -std::sin(p->angle) * p->radius * flip;
                }
                p->color.r += p->deltaColor.r * dt;
                p->color.g += p->deltaColor.g * dt;
                p->color.b += p->deltaColor.b * dt;
                p->color.a += p->deltaColor.a * dt;
                // Rounding or a long last step could take a shrinking size below 0.
                p->size = std::max(0.0f, p->size + p->deltaSize * dt);
                p->rotation += p->deltaRotation * dt;

                Vec2 newPosition;
                if (positionType_ == PositionType::FREE)
                {
                    // Subtracts the emitter's movement since birth, measured in node space so that
                    // scale and rotation count. If an unscaled, unrotated emitter went from (10,
                    // 0) to (15, 0), the particle is shifted by (-5, 0) and stays put in the
                    // world.
                    Vec3 current;
                    Vec3 start;
                    worldToNode.transformPoint(Vec3(currentPosition.x, currentPosition.y, 0), &current);
                    worldToNode.transformPoint(Vec3(p->startPos.x, p->startPos.y, 0), &start);
                    newPosition = p->pos - Vec2(current.x - start.x, current.y - start.y);
                }
                else if (positionType_ == PositionType::RELATIVE)
                {
                    // The same correction using the node's own position, so moving a parent still
                    // carries the particles along.
                    newPosition = p->pos - (currentPosition - p->startPos);
                }
                else
                {
                    newPosition = p->pos;
                }
                // Adds the system's own offset, since batched quads share one atlas with those of
                // other systems.
                if (batchNode_)
                    newPosition += position_;
                // Called before the index advances, so particleIdx_ still names this particle's
                // slot during the call.
                updateQuadWithParticle(p, newPosition);
                ++particleIdx_;
            }
            else
            {
                // Read before the copy below, which overwrites the record p points to.
                const uint32_t deadIndex = p->atlasIndex;
                if (particleIdx_ != particleCount_ - 1)
                    particles_[particleIdx_] = particles_[particleCount_ - 1];
                if (batchNode_)
                {
                    batchNode_->disableParticle(int64_t(atlasIndex_) + deadIndex);
                    particles_[particleIdx_].atlasIndex = deadIndex;
                }
                --particleCount_;
                if (particleCount_ == 0 && autoRemoveOnFinish_)
                {
                    unscheduleUpdate();
                    // The scheduler is still inside this update: keep the system alive until
                    // the frame's pool drains, whoever held the last reference.
                    retain();
                    autorelease();
                    if (parent_)
                        parent_->removeChild(this, true);
                    return;
                }
            }
        }
    }
    transformSystemDirty_ = false;
    // Invisible systems have aged their particles by now but skip this step, and so do batched
    // ones.
    if (visible_ && !batchNode_)
        postStep();
}

// Updates run only while the node is on stage. onExit undoes the two steps in reverse order, and
// the particles then keep their state until the node enters again.
void ParticleSystem::onEnter()
{
    Node::onEnter();
    scheduleUpdateWithPriority(1);
}

void ParticleSystem::onExit()
{
    unscheduleUpdate();
    Node::onExit();
}

// Like the other scale and rotation setters here, marks the transform as changed before passing
// the value on. The mark stays until update reaches its end.
void ParticleSystem::setScaleX(float scaleX)
{
    transformSystemDirty_ = true;
    Node::setScaleX(scaleX);
}

void ParticleSystem::setScaleY(float scaleY)
{
    transformSystemDirty_ = true;
    Node::setScaleY(scaleY);
}

void ParticleSystem::setScale(float scale)
{
    transformSystemDirty_ = true;
    Node::setScale(scale);
}

void ParticleSystem::setRotation(float rotation)
{
    transformSystemDirty_ = true;
    Node::setRotation(rotation);
}

bool ParticleSystem::isBlendAdditive() const
{
    return blendFunc_.src == kSrcAlpha && blendFunc_.dst == 1;
}

// Turning additive off picks the mode that fits the texture's alpha; without a texture,
// premultiplied alpha is assumed.
void ParticleSystem::setBlendAdditive(bool additive)
{
    if (additive)
        blendFunc_ = BlendFunc{kSrcAlpha, 1};
    else if (!texture_ || texture_->hasPremultipliedAlpha())
        blendFunc_ = BlendFunc::ALPHA_PREMULTIPLIED;
    else
        blendFunc_ = BlendFunc::ALPHA_NON_PREMULTIPLIED;
}

// Keeps a plain pointer without taking a reference. Joining a batch renumbers the slots from 0, as
// initWithTotalParticles does; leaving one keeps the old numbers, which update then uses for no
// quad.
void ParticleSystem::setBatchNode(ParticleBatchNode* batchNode)
{
    if (batchNode_ == batchNode)
        return;
    batchNode_ = batchNode;
    if (batchNode)
        for (int i = 0; i < totalParticles_; ++i)
            particles_[i].atlasIndex = static_cast<uint32_t>(i);
}

// With a pool of 100, asking for 150 gives 100, and asking for 40 allows a later return to 80.
// Live particles above a lowered limit are not cut: they age out, and emission waits until the
// count is below it.
void ParticleSystem::setTotalParticles(int totalParticles)
{
    totalParticles = clampTotalParticles(totalParticles, "setTotalParticles");
    // The pool never shrinks; a larger count needs the subclass to grow it.
    totalParticles_ = std::min(totalParticles, allocatedParticles_);
}

void ParticleSystem::setTexture(Texture2D* texture)
{
    if (texture_ == texture)
        return;
    // The new texture is retained before the old one is released, so the old one's release cannot
    // take the new one with it. Null is allowed and clears the texture.
    safeRetain(texture);
    safeRelease(texture_);
    texture_ = texture;
    updateBlendFunc();
}

// The mode asked for may not be the one kept, since updateBlendFunc can swap it to suit the
// texture.
void ParticleSystem::setBlendFunc(const BlendFunc& blendFunc)
{
    if (blendFunc_.src != blendFunc.src || blendFunc_.dst != blendFunc.dst)
    {
        blendFunc_ = blendFunc;
        updateBlendFunc();
    }
}

void ParticleSystem::updateBlendFunc()
{
    // Without a texture there is no alpha format to match, so the mode stays as it is until
    // setTexture brings one.
    if (!texture_)
        return;
    opacityModifyRGB_ = false;
    // Premultiplied blending needs premultiplied pixels. With such a texture, opacity must scale
    // the colour too, so opacityModifyRGB_ is set; otherwise the mode falls back to the
    // non-premultiplied one. Any other blend mode is kept, with the flag off.
    if (blendFunc_ == BlendFunc::ALPHA_PREMULTIPLIED)
    {
        if (texture_->hasPremultipliedAlpha())
            opacityModifyRGB_ = true;
        else
            blendFunc_ = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    }
}

} // namespace e2d
