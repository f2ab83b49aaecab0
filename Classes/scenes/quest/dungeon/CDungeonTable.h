#pragma once

#include "scenes/quest/dungeon/CDungeonBackground.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace e2d {
class Sprite;
}

// The table at the end of a dungeon run: it scrolls in, takes the dish, smokes while the punyons
// bring their ingredients and then holds the present box, opened by a tap on it (while it shows,
// every other touch is used up: the box is what the table waits for). Sprites are children
// (the smoke puffs are the dungeon layer's).
class CDungeonTable : public e2d::Node
{
public:
    static constexpr int kHintTag = 101;
    static constexpr int kSmokeCount = 40;
    // The present box's name, for whatever finds it on the screen.
    static constexpr const char* kBoxName = "presentBox";

    static CDungeonTable* create();
    ~CDungeonTable() override;

    void setup(const CDungeonData& dungeon);
    // Slides the table sprite down to y 600 at the scroll speed, then runs the callback.
    void show(std::function<void()> callback);
    void showFood(const CFoodData& dish);
    void showSmokes();
    void dismissSmoke();
    void showPresentBox(CDungeonBackground::Present kind, std::uint32_t amount, std::function<void()> callback);
    void playSwingMotion();
    void openPresentBox();
    void popPresent();

    e2d::Sprite* getTableSprite() const { return tableSprite_; }
    e2d::Sprite* getFoodSprite() const { return foodSprite_; }
    e2d::Sprite* getBox() const { return box_; }
    const std::vector<e2d::Sprite*>& getSmokes() const { return smokes_; }
    CDungeonBackground::Present getPresentKind() const { return presentKind_; }
    std::uint32_t getAmount() const { return amount_; }
    bool isOpened() const { return opened_; }

private:
    CDungeonTable() = default;

    e2d::Vec2 boxPosition() const;

    e2d::Sprite* tableSprite_ = nullptr; // a child
    e2d::Sprite* foodSprite_ = nullptr;  // a child
    e2d::Sprite* box_ = nullptr;         // a child
    std::vector<e2d::Sprite*> smokes_;   // children of the dungeon layer; retained while listed
    CDungeonBackground::Present presentKind_ = CDungeonBackground::Present::None;
    std::function<void()> boxCallback_;
    std::uint32_t amount_ = 0;
    bool opened_ = false;
};
