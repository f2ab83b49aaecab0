#pragma once

#include "scenes/event/CEventScene.h"

#include <functional>

class CTalkData;

// Plays a talk topic of a shop or chef, always skippable, then pops back to the scene that
// pushed it.
class CTalkScene : public CEventScene
{
public:
    // Autoreleased; null on failure.
    static CTalkScene* create();

    void setup(const CTalkData& talk, std::function<void()> finishCallback);

    bool canSkip() const override { return true; }
    void onFinish() override;

private:
    CTalkScene() = default;
};
