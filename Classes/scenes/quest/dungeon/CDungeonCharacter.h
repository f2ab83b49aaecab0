#pragma once

#include "scene/Node.h"

#include <functional>

class CCharacter;

// A walking figure of the dungeon run: the chef who goes along (and, through CDungeonPlayer, the
// player). The body is a child.
class CDungeonCharacter : public e2d::Node
{
public:
    static CDungeonCharacter* create();

    // Creates the body of the main character and puts it at its start.
    virtual void setup(unsigned int characterId);
    virtual void setStartPosition();
    // Up onto the screen at 400 points per second, to y 280.
    virtual void walkIn();
    // 48 points up in 0.5 s.
    virtual void stepForward();
    virtual void walkAhead();
    virtual void takeBreak();
    virtual void faceSide();
    virtual void faceFront();
    // To the side of the table at 400 points per second, then a break (the player then drops its
    // tray when asked).
    virtual void moveToFinishPoint(bool dropTray);
    // The closing action; only the player calls the callback back.
    virtual void doFinishAction(std::function<void()> callback);

    CCharacter* getBody() const { return body_; }
    unsigned int getCharacterId() const { return characterId_; }

protected:
    CDungeonCharacter() = default;
    void setDirection(int direction, bool force);
    void moveToPoint(const e2d::Vec2& target, const std::function<void()>& then);

    CCharacter* body_ = nullptr; // a child
    unsigned int characterId_ = 0;
};
