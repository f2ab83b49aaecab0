#pragma once

#include "scene/Node.h"

#include <cstdint>
#include <functional>
#include <vector>

class CDungeonData;
class CDungeonTable;
class CFoodData;
namespace e2d {
class Sprite;
}

// The endlessly scrolling floor of a dungeon run, tiled twice the screen's height, and the table
// that scrolls in at its end. Tiles and table are children.
class CDungeonBackground : public e2d::Node
{
public:
    enum class Present : std::uint32_t
    {
        None = 0,
        Egg = 1,
        CP = 2,
    };
    enum class ScrollState : std::uint32_t
    {
        Idle = 0,
        Scrolling = 1,
        Paused = 2,
    };
    static constexpr int kScrollTag = 100;
    // Points per second, shared by the tiles and the table.
    static constexpr float kScrollSpeed = 200.0f;

    static CDungeonBackground* create();

    void setup(const CDungeonData& dungeon);
    // Starts the tiles, or resumes them where they stopped; nothing while they scroll.
    void startScroll();
    void stopScroll();
    void showTable(std::function<void()> callback);
    void showSmokes();
    void showFood(const CFoodData& dish);
    void showPresentBox(Present kind, std::uint32_t amount, std::function<void()> callback);

    const std::vector<e2d::Sprite*>& getTiles() const { return tiles_; }
    CDungeonTable* getTable() const { return table_; }
    ScrollState getScrollState() const { return scrollState_; }

private:
    CDungeonBackground() = default;

    std::vector<e2d::Sprite*> tiles_; // children; not retained
    CDungeonTable* table_ = nullptr;  // a child
    ScrollState scrollState_ = ScrollState::Idle;
};
