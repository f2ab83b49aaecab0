#pragma once

#include "common/CBaseScene.h"
#include "library/CTimer.h"

// The first scene: shows the launch image, loads everything the game needs in one go on the
// frame after its enter transition, starts the support-server exchange and fades to the title.
class CSplashScene : public CBaseScene
{
public:
    // Autoreleased; null on failure.
    static CSplashScene* create();

    bool init() override;
    void onEnterTransitionDidFinish() override;
    // Counts down to the title once the loading has run.
    void update(float dt) override;

    bool isLoaded() const { return loaded_; }

private:
    CSplashScene() = default;
    // Blocks the main thread for its whole duration.
    void load();

    CTimer timer;
    bool loaded_ = false;
};
