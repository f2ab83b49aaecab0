#pragma once

#include "scenes/quest/dungeon/CDungeonCharacter.h"

namespace e2d {
class Sprite;
}

// The player of the dungeon run, carrying a tray that bobs while it walks; the tray is a child
// of the body.
class CDungeonPlayer : public CDungeonCharacter
{
public:
    static constexpr int kTrayBobTag = 100;

    static CDungeonPlayer* create();

    void setStartPosition() override;
    void walkAhead() override;
    void takeBreak() override;
    void faceSide() override;
    void moveToFinishPoint(bool dropTray) override;
    void doFinishAction(std::function<void()> callback) override;

    void bobTray();
    // Faces the viewer and hides the tray (a punyon has taken it).
    void dropTray();

    e2d::Sprite* getTray() const { return tray_; }

private:
    CDungeonPlayer() = default;

    e2d::Sprite* tray_ = nullptr; // a child of the body
};
