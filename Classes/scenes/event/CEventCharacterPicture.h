#pragma once

#include "scene/Node.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>

class CMainCharacterData;
namespace e2d {
class Sprite;
} // namespace e2d

// Up to three large chef pictures beside the message window. A picture slides in from its side
// the first time it is shown and slides out when the pictures are hidden; a character never holds
// two slots and two slots never share a position. The three sprites are children.
class CEventCharacterPicture : public e2d::Node
{
public:
    enum class CharacterPosition : int
    {
        None = 0,
        Right = 1,
        Left = 2,
        Centre = 3,
    };

    struct Unit
    {
        std::uint32_t id = 0; // 0 = free
        CharacterPosition position = CharacterPosition::None;
        e2d::Sprite* sprite = nullptr; // a child
    };

    static constexpr float kSlideSeconds = 0.2f;
    static constexpr float kPictureY = -30.0f;

    // Autoreleased; null on failure.
    static CEventCharacterPicture* create();
    bool init() override;

    // The expression number of a picture's expression text; false for a text outside the table.
    static bool expressionOf(const std::string& text, std::uint32_t& number);

    // False (and nothing shown) for an expression outside the table, position None or a picture
    // that cannot be loaded.
    bool showCharacter(const CMainCharacterData& record, const std::string& expression, CharacterPosition position);
    void hideCharacters();

    const std::array<Unit, 3>& getSlots() const { return slots_; }
    float slotX(CharacterPosition position) const;
    e2d::Vec2 hiddenPoint(std::uint32_t id, CharacterPosition position) const;

private:
    CEventCharacterPicture() = default;

    void freeSlot(Unit& slot);

    std::array<Unit, 3> slots_;
    std::map<std::uint32_t, CharacterPosition> lastSide_;
};
