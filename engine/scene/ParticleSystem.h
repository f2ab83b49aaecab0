/*
 * Keeps what a particle emitter needs between frames: the settings for new particles, the pool
 * itself and the counters that run over it. One of the init methods has to succeed before use,
 * since construction allocates no pool. Results reach the screen through two hooks that are empty
 * here, updateQuadWithParticle for one particle and postStep for the whole step, which a drawing
 * subclass fills in. The inline setters just store their value, so derived state such as the
 * emission rate does not follow them by itself.
 */
#pragma once

#include "core/Color.h"
#include "core/Value.h"
#include "math/Vec2.h"
#include "renderer/BlendFunc.h"
#include "scene/Node.h"
#include "scene/TextureProtocol.h"

#include <cstdint>
#include <string>

namespace e2d {

// Forward declarations are enough, because the emitter holds both by pointer.
class ParticleBatchNode;
class Texture2D;

// One live particle of the pool.
struct Particle
{
    Vec2 pos;      // relative to the emitter
    Vec2 startPos; // where the emitter was at birth
    Color4F color;
    Color4F deltaColor; // per second
    // Full side of the drawn square, half of it on either side of the position: size 10 at x = 100
    // spans 95 to 105.
    float size = 0.0f;
    float deltaSize = 0.0f;
    // A positive value turns the quad clockwise when y points up, because the quad writer negates
    // it before taking sine and cosine.
    float rotation = 0.0f; // degrees
    float deltaRotation = 0.0f;
    float timeToLive = 0.0f; // seconds
    // Slot relative to the emitter's own atlasIndex_, used while a batch node holds the quads.
    // Every particle of a batched pool needs a different one, or two would write the same quad.
    uint32_t atlasIndex = 0;
    // Gravity mode.
    Vec2 dir; // points per second
    float radialAccel = 0.0f;
    float tangentialAccel = 0.0f;
    // Radius mode.
    float angle = 0.0f;      // radians
    float deltaAngle = 0.0f; // radians per second
    float radius = 0.0f;
    float deltaRadius = 0.0f;
};

// The particle emitter: reads a particle property list, emits into a fixed pool and moves the
// live particles each frame. Drawing is its subclass's. Retains its texture; the batch node
// is weak.
class ParticleSystem : public Node, public TextureProtocol
{
public:
    // Picks which of the two groups of motion fields counts. Setting the mode on an emitter
    // converts nothing in particles that are already alive.
    enum class Mode
    {
        GRAVITY = 0,
        RADIUS = 1,
    };
    enum class PositionType
    {
        FREE = 0,
        RELATIVE = 1,
        GROUPED = 2,
    };
    // "duration" of a system that emits forever.
    static constexpr float DURATION_INFINITY = -1.0f;
    // End size and end radius that keep the start value.
    static constexpr float START_SIZE_EQUAL_TO_END_SIZE = -1.0f;
    static constexpr float START_RADIUS_EQUAL_TO_END_RADIUS = -1.0f;
    // What a 16-bit index list can address.
    static constexpr int kMaxTotalParticles = 16384;

    // The one random source of every emitter: R = 2 x (n / 2^31) - 1 in [-1, 1).
    static void setRandomSeed(uint32_t seed);
    // Because the source is shared, each draw by one emitter shifts the numbers the next emitter
    // gets; a repeatable effect needs the same seed and the same order of draws. By the formula, n
    // = 0 gives -1 and n = 2^30 gives 0.
    static float randomMinus1To1();

    ~ParticleSystem() override;
    // A copy would hold the same owned pool and the same texture reference, and both objects would
    // then free and release them.
    ParticleSystem(const ParticleSystem&) = delete;
    ParticleSystem& operator=(const ParticleSystem&) = delete;

    // 150 particles.
    bool init() override;
    // False, logged, for a list that is missing, unreadable or fails initWithDictionary.
    [[nodiscard]] virtual bool initWithFile(const std::string& plistFile);
    // directory ends with "/" or is empty.
    [[nodiscard]] virtual bool initWithDictionary(const ValueMap& dictionary, const std::string& directory);
    // An override has to run the base version first, as it sets totalParticles_, which the
    // subclass needs to size its own arrays.
    [[nodiscard]] virtual bool initWithTotalParticles(int numberOfParticles);

    bool addParticle();
    void initParticle(Particle* particle);
    void stopSystem();
    // Restarts emission; the live particles die in the next update.
    void resetSystem();
    // Measured against the limit in use, not against allocatedParticles_, which may be larger.
    bool isFull() const { return particleCount_ == totalParticles_; }

    void update(float dt) override;
    // Goes through the virtual update(), so a subclass override runs too. With a step of 0,
    // anything scaled by dt stays where it is.
    virtual void updateWithNoTime() { update(0.0f); }
    // Does nothing here. An override that keeps its own array finds the target slot in
    // particleIdx_, so that index must be set before the call.
    virtual void updateQuadWithParticle(Particle* /*particle*/, const Vec2& /*newPosition*/) {}
    // Does nothing here. It is the place to hand a whole step's quads to the GPU in one go instead
    // of once per particle.
    virtual void postStep() {}

    void onEnter() override;
    void onExit() override;

    void setScaleX(float scaleX) override;
    void setScaleY(float scaleY) override;
    void setScale(float scale) override;
    void setRotation(float rotation) override;

    // Only the flag changes; colours already written to quads stay until updateQuadWithParticle
    // writes them again.
    void setOpacityModifyRGB(bool modify) override { opacityModifyRGB_ = modify; }
    bool isOpacityModifyRGB() const override { return opacityModifyRGB_; }

    virtual bool isAutoRemoveOnFinish() const { return autoRemoveOnFinish_; }
    virtual void setAutoRemoveOnFinish(bool autoRemove) { autoRemoveOnFinish_ = autoRemove; }

    // Gravity mode.
    virtual const Vec2& getGravity() const { return gravity_; }
    virtual void setGravity(const Vec2& gravity) { gravity_ = gravity; }
    virtual float getSpeed() const { return speed_; }
    virtual void setSpeed(float speed) { speed_ = speed; }
    virtual float getSpeedVar() const { return speedVar_; }
    virtual void setSpeedVar(float speedVar) { speedVar_ = speedVar; }
    virtual float getTangentialAccel() const { return tangentialAccel_; }
    virtual void setTangentialAccel(float t) { tangentialAccel_ = t; }
    virtual float getTangentialAccelVar() const { return tangentialAccelVar_; }
    virtual void setTangentialAccelVar(float t) { tangentialAccelVar_ = t; }
    virtual float getRadialAccel() const { return radialAccel_; }
    virtual void setRadialAccel(float t) { radialAccel_ = t; }
    virtual float getRadialAccelVar() const { return radialAccelVar_; }
    virtual void setRadialAccelVar(float t) { radialAccelVar_ = t; }
    virtual bool getRotationIsDir() const { return rotationIsDir_; }
    virtual void setRotationIsDir(bool t) { rotationIsDir_ = t; }
    // Radius mode.
    virtual float getStartRadius() const { return startRadius_; }
    virtual void setStartRadius(float r) { startRadius_ = r; }
    virtual float getStartRadiusVar() const { return startRadiusVar_; }
    virtual void setStartRadiusVar(float r) { startRadiusVar_ = r; }
    virtual float getEndRadius() const { return endRadius_; }
    virtual void setEndRadius(float r) { endRadius_ = r; }
    virtual float getEndRadiusVar() const { return endRadiusVar_; }
    virtual void setEndRadiusVar(float r) { endRadiusVar_ = r; }
    virtual float getRotatePerSecond() const { return rotatePerSecond_; }
    virtual void setRotatePerSecond(float d) { rotatePerSecond_ = d; }
    virtual float getRotatePerSecondVar() const { return rotatePerSecondVar_; }
    virtual void setRotatePerSecondVar(float d) { rotatePerSecondVar_ = d; }

    virtual bool isActive() const { return active_; }
    virtual bool isBlendAdditive() const;
    virtual void setBlendAdditive(bool additive);
    virtual ParticleBatchNode* getBatchNode() const { return batchNode_; }
    // Virtual because joining or leaving a batch also moves the quads between the subclass's
    // arrays and the atlas. The node is not retained, so the link must be cleared before the node
    // goes away.
    virtual void setBatchNode(ParticleBatchNode* batchNode);
    virtual int getTotalParticles() const { return totalParticles_; }
    // Below 0 reads 0; above kMaxTotalParticles is capped (logged).
    virtual void setTotalParticles(int totalParticles);

    Texture2D* getTexture() const override { return texture_; }
    void setTexture(Texture2D* texture) override;
    void setBlendFunc(const BlendFunc& blendFunc) override;
    const BlendFunc& getBlendFunc() const override { return blendFunc_; }
    virtual void updateBlendFunc();

    // Plain state.
    int getParticleCount() const { return particleCount_; }
    // Points straight into the pool. Do not keep it across setTotalParticles, which may move the
    // block when it grows.
    const Particle* getParticles() const { return particles_; }
    int getParticleIndex() const { return particleIdx_; }
    float getDuration() const { return duration_; }
    void setDuration(float duration) { duration_ = duration; }
    float getElapsed() const { return elapsed_; }
    float getEmissionRate() const { return emissionRate_; }
    // Holds until setTotalParticles, which derives the rate afresh from the total and life_ and
    // overwrites this value.
    void setEmissionRate(float rate) { emissionRate_ = rate; }
    float getLife() const { return life_; }
    // Leaves the emission rate alone: 150 particles with a life of 3 give 50 per second, and
    // raising the life to 5 afterwards keeps 50 until the rate is set or derived again.
    void setLife(float life) { life_ = life; }
    float getLifeVar() const { return lifeVar_; }
    void setLifeVar(float lifeVar) { lifeVar_ = lifeVar; }
    float getAngle() const { return angle_; }
    void setAngle(float angle) { angle_ = angle; }
    float getAngleVar() const { return angleVar_; }
    void setAngleVar(float angleVar) { angleVar_ = angleVar; }
    Mode getEmitterMode() const { return emitterMode_; }
    void setEmitterMode(Mode mode) { emitterMode_ = mode; }
    PositionType getPositionType() const { return positionType_; }
    void setPositionType(PositionType type) { positionType_ = type; }
    const Vec2& getSourcePosition() const { return sourcePosition_; }
    void setSourcePosition(const Vec2& pos) { sourcePosition_ = pos; }
    const Vec2& getPosVar() const { return posVar_; }
    void setPosVar(const Vec2& pos) { posVar_ = pos; }
    float getStartSize() const { return startSize_; }
    void setStartSize(float s) { startSize_ = s; }
    float getStartSizeVar() const { return startSizeVar_; }
    void setStartSizeVar(float s) { startSizeVar_ = s; }
    float getEndSize() const { return endSize_; }
    void setEndSize(float s) { endSize_ = s; }
    float getEndSizeVar() const { return endSizeVar_; }
    void setEndSizeVar(float s) { endSizeVar_ = s; }
    const Color4F& getStartColor() const { return startColor_; }
    void setStartColor(const Color4F& c) { startColor_ = c; }
    const Color4F& getStartColorVar() const { return startColorVar_; }
    void setStartColorVar(const Color4F& c) { startColorVar_ = c; }
    const Color4F& getEndColor() const { return endColor_; }
    void setEndColor(const Color4F& c) { endColor_ = c; }
    const Color4F& getEndColorVar() const { return endColorVar_; }
    void setEndColorVar(const Color4F& c) { endColorVar_ = c; }
    float getStartSpin() const { return startSpin_; }
    void setStartSpin(float s) { startSpin_ = s; }
    float getStartSpinVar() const { return startSpinVar_; }
    void setStartSpinVar(float s) { startSpinVar_ = s; }
    float getEndSpin() const { return endSpin_; }
    void setEndSpin(float s) { endSpin_ = s; }
    float getEndSpinVar() const { return endSpinVar_; }
    void setEndSpinVar(float s) { endSpinVar_ = s; }
    int getYCoordFlipped() const { return yCoordFlipped_; }
    const std::string& getPlistFile() const { return plistFile_; }
    const std::string& getConfigName() const { return configName_; }
    int getAtlasIndex() const { return atlasIndex_; }
    // Stores the first slot and moves no quads. The quad subclass checks it against the atlas
    // capacity on joining a batch node, so it should be set before that.
    void setAtlasIndex(int index) { atlasIndex_ = index; }

protected:
    // Protected, so a plain emitter cannot be made directly; subclasses offer factories that pair
    // construction with an init call.
    ParticleSystem() = default;

    // n clamped to [0, kMaxTotalParticles], logged when it changes.
    static int clampTotalParticles(int n, const char* operation);
    // total / life, or 0 (logged) when life is not positive.
    float emissionRateFor(int total) const;

    bool blendAdditive_ = false;
    bool autoRemoveOnFinish_ = false;
    std::string plistFile_;
    float elapsed_ = 0.0f;
    // Gravity mode.
    Vec2 gravity_;
    float speed_ = 0.0f;
    float speedVar_ = 0.0f;
    float tangentialAccel_ = 0.0f;
    float tangentialAccelVar_ = 0.0f;
    float radialAccel_ = 0.0f;
    float radialAccelVar_ = 0.0f;
    bool rotationIsDir_ = false;
    // Radius mode.
    float startRadius_ = 0.0f;
    float startRadiusVar_ = 0.0f;
    float endRadius_ = 0.0f;
    float endRadiusVar_ = 0.0f;
    float rotatePerSecond_ = 0.0f;
    float rotatePerSecondVar_ = 0.0f;

    // Has to stay in the malloc family, because growing the pool uses realloc; new[] or delete[]
    // would not match.
    Particle* particles_ = nullptr; // owned, calloc'ed; allocatedParticles_ long
    std::string configName_;
    float emitCounter_ = 0.0f;
    // Serves two purposes: the slot the unbatched quad writer fills next, and at draw time the
    // number of quads to draw. After a step it must therefore equal the number of quads written
    // from slot 0 on.
    int particleIdx_ = 0;
    // Also tells where the quads live: null means the subclass's own arrays, otherwise the node's
    // atlas.
    ParticleBatchNode* batchNode_ = nullptr; // not retained
    // First atlas slot of this emitter. A particle's quad is at the sum of both indices: 100 here
    // and 7 in the particle give slot 107.
    int atlasIndex_ = 0;
    bool transformSystemDirty_ = false;
    // Length of the pool, while totalParticles_ is the limit in use. With 100 allocated, asking
    // for 40 and then 80 changes the limit alone; 120 reallocates.
    int allocatedParticles_ = 0;
    bool active_ = true;
    // Live particles sit at the front of the pool. Whoever wipes the pool has to reset this to 0
    // as well, or blank entries would count as alive.
    int particleCount_ = 0;
    float duration_ = 0.0f;
    Vec2 sourcePosition_;
    Vec2 posVar_;
    float life_ = 0.0f;
    float lifeVar_ = 0.0f;
    float angle_ = 0.0f;
    float angleVar_ = 0.0f;
    Mode emitterMode_ = Mode::GRAVITY;
    float startSize_ = 0.0f;
    float startSizeVar_ = 0.0f;
    float endSize_ = 0.0f;
    float endSizeVar_ = 0.0f;
    Color4F startColor_;
    Color4F startColorVar_;
    Color4F endColor_;
    Color4F endColorVar_;
    float startSpin_ = 0.0f;
    float startSpinVar_ = 0.0f;
    float endSpin_ = 0.0f;
    float endSpinVar_ = 0.0f;
    float emissionRate_ = 0.0f;
    // Stays within kMaxTotalParticles, since four vertices per particle must be reachable through
    // 16-bit indices.
    int totalParticles_ = 0;
    // May be null; the quad subclass then draws with a shared white texture.
    Texture2D* texture_ = nullptr; // retained
    BlendFunc blendFunc_ = BlendFunc::ALPHA_PREMULTIPLIED;
    bool opacityModifyRGB_ = false;
    int yCoordFlipped_ = 1;
    PositionType positionType_ = PositionType::FREE;
};

} // namespace e2d
