#pragma once

#include "common/CommonDefines.h"
#include "common/sound/CArborSound.h"
#include "scene/Node.h"

#include <functional>
#include <vector>

namespace e2d {
class Sprite;
}

// The chef's shop car of the departure scene: it idles, then drives off towards the lower left,
// each shop's car in its own way. The car and its shadow are children.
class CGoOffShopCar : public e2d::Node
{
public:
    // Autoreleased; null on failure.
    static CGoOffShopCar* create();

    // Car and shadow of the shop kind (1 bread .. 6 Japanese sweets), placed by kind.
    void setup(ShopCategory kind);
    // Kind 5 stands still; kind 3 floats with bubbles; the others shake with the engine running.
    void idling();
    // Idles, then after 1 s (1.5 s for kind 3) drives off; callback when it is gone.
    void start(std::function<void()> callback);
    // Drives off in the kind's way; any other kind does nothing.
    void startMoving(std::function<void()> callback);
    void startBread(std::function<void()> callback);
    void startCake(std::function<void()> callback);
    void startMeat(std::function<void()> callback);
    void startFish(std::function<void()> callback);
    void startRice(std::function<void()> callback);
    void startJapaneseCake(std::function<void()> callback);

    // A skipped departure plays no start sound.
    void setSkipped(bool skipped) { skipped_ = skipped; }
    bool isSkipped() const { return skipped_; }
    ShopCategory getKind() const { return kind_; }
    e2d::Sprite* getCar() const { return car_; }
    e2d::Sprite* getShadow() const { return shadow_; }
    // Every effect the car played, in order (tests follow the sounds through it).
    const std::vector<CArborSound::Se>& getPlayedSounds() const { return playedSounds_; }

    // The waits before the car drives off.
    static constexpr float kStartDelay = 1.0f;
    static constexpr float kMeatStartDelay = 1.5f;

private:
    CGoOffShopCar() = default;

    void play(CArborSound::Se se, float gain);
    // A start sound, unless the player skipped.
    void playStart(CArborSound::Se se, float gain);
    // The Japanese-sweets car's exhaust: a burst at once, then single puffs.
    void puffSmoke();
    e2d::Sprite* makePuff(float scale, const e2d::Vec2& position);

    ShopCategory kind_ = 0;
    e2d::Sprite* car_ = nullptr;    // a child
    e2d::Sprite* shadow_ = nullptr; // a child
    bool skipped_ = false;
    std::vector<CArborSound::Se> playedSounds_;
};
