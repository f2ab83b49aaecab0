#pragma once

#include "common/CBaseScene.h"

// The title: logo, start button, the news of the information file and the hidden ten-tap bonus;
// start leads to the opening story or to the home scene.
// TODO: the layout-backed title layer with its logo and buttons, the news, the routing on start
// and the hidden bonus, once the layout reader is in; until then the title only runs its music.
class CTitleScene : public CBaseScene
{
public:
    // Autoreleased; null on failure.
    static CTitleScene* create();

    bool init() override;
    void onEnter() override;
    void onExit() override;
    void onEnterTransitionDidFinish() override;

private:
    CTitleScene() = default;
};
