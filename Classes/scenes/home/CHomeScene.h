#pragma once

#include "common/CBaseScene.h"

// The market's home scene.
// TODO: the shops, the visitors and the cockpit; until they are built the scene is empty.
class CHomeScene : public CBaseScene
{
public:
    // Autoreleased; null on failure.
    static CHomeScene* create();

    // Set on the home scene a story switches to: this entry skips the story and rank-up checks.
    void setSkipStoryCheck(bool skip) { skipStoryCheck_ = skip; }
    bool getSkipStoryCheck() const { return skipStoryCheck_; }

private:
    CHomeScene() = default;

    bool skipStoryCheck_ = false;
};
