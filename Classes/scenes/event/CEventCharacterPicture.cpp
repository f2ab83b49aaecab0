/*
 * Shows and hides the large character pictures through three reusable sprites, each held by a
 * slot. showCharacter checks its input, frees the slots that would clash, then claims a free one
 * and slides the sprite in if the character was not already up. hideCharacters slides every taken
 * slot out and frees it only when the slide ends. Both use hiddenPoint for the off-screen end of
 * the slide, which depends on lastSide_, the side each character last stood on.
 */
#include "scenes/event/CEventCharacterPicture.h"

#include "common/CommonDefines.h"
#include "core/Director.h"
#include "data/CDatabaseMainCharacter.h"
#include "library/ScreenUtility.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"
#include "scene/ActionComposite.h"
#include "scene/ActionInstants.h"
#include "scene/ActionIntervals.h"
#include "scene/Sprite.h"

#include <new>

namespace {
constexpr float kSideOffset = 180.0f;
constexpr float kOffScreen = 300.0f;
constexpr int kFrontZOrder = 1;

e2d::Texture2D* loadTexture(const std::string& file)
{
    return e2d::Director::getInstance()->getTextureCache()->addImage(file);
}
} // namespace

CEventCharacterPicture* CEventCharacterPicture::create()
{
    auto* layer = new (std::nothrow) CEventCharacterPicture();
    if (layer != nullptr && layer->init())
    {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool CEventCharacterPicture::init()
{
    if (!e2d::Node::init())
    {
        return false;
    }
    CMainCharacterData first;
    first.id = 1;
    // Only a starting texture for the three sprites; showCharacter replaces it before a sprite
    // becomes visible.
    e2d::Texture2D* texture = loadTexture(first.getPictureFileName(1));
    for (Unit& slot : slots_)
    {
        // Without the picture the sprites start empty; each takes its texture when shown.
        slot.sprite = texture != nullptr ? e2d::Sprite::createWithTexture(texture) : e2d::Sprite::createEmpty();
        if (slot.sprite == nullptr)
        {
            return false;
        }
        // Anchored at the bottom middle, so x is the centre of the picture and y its lower edge.
        slot.sprite->setAnchorPoint(e2d::Vec2(0.5f, 0.0f));
        slot.sprite->setVisible(false);
        slot.sprite->setPositionY(kPictureY);
        addChild(slot.sprite);
    }
    return true;
}

// Leaves number untouched when the text is unknown. An empty text and "通常" both give 1.
bool CEventCharacterPicture::expressionOf(const std::string& text, std::uint32_t& number)
{
    static const std::map<std::string, std::uint32_t> table = {
        {"", 1},   {"通常", 1},  {"フィーバー", 2}, {"喜", 3},    {"怒", 4},     {"哀", 5},
        {"楽", 6}, {"特殊1", 7}, {"特殊2", 8},      {"試食1", 9}, {"試食2", 10}, {"試食3", 11},
    };
    const auto found = table.find(text);
    if (found == table.end())
    {
        return false;
    }
    number = found->second;
    return true;
}

// On a screen 640 wide, Left is 140, Centre 320 and Right 500.
float CEventCharacterPicture::slotX(CharacterPosition position) const
{
    const float middle = getScreenWidth() / 2.0f;
    switch (position)
    {
    case CharacterPosition::Right:
        return middle + kSideOffset;
    case CharacterPosition::Left:
        return middle - kSideOffset;
    default:
        return middle;
    }
}

// A centre picture comes and goes by the side its character last stood on, or by the right if it
// has not stood on either.
e2d::Vec2 CEventCharacterPicture::hiddenPoint(std::uint32_t id, CharacterPosition position) const
{
    const float right = getScreenWidth() + kOffScreen;
    if (position == CharacterPosition::Left)
    {
        return e2d::Vec2(-kOffScreen, kPictureY);
    }
    if (position == CharacterPosition::Centre)
    {
        const auto side = lastSide_.find(id);
        const bool left = side != lastSide_.end() && side->second == CharacterPosition::Left;
        return e2d::Vec2(left ? -kOffScreen : right, kPictureY);
    }
    return e2d::Vec2(right, kPictureY);
}

// Stopping the actions also drops a pending slide-out, whose ending would otherwise free the slot
// again after a new character had taken it. lastSide_ is kept.
void CEventCharacterPicture::freeSlot(Unit& slot)
{
    slot.id = 0;
    slot.position = CharacterPosition::None;
    slot.sprite->stopAllActions();
    slot.sprite->setVisible(false);
}

bool CEventCharacterPicture::showCharacter(const CMainCharacterData& record, const std::string& expression,
                                           CharacterPosition position)
{
    std::uint32_t number = 0;
    // Everything that depends on the input is checked before any slot changes, so a refused call
    // leaves the pictures as they were.
    if (record.id == 0 || position == CharacterPosition::None || !expressionOf(expression, number))
    {
        return false;
    }
    e2d::Texture2D* texture = loadTexture(record.getPictureFileName(number));
    if (texture == nullptr)
    {
        return false;
    }
    // A character already up, even one sliding out, gets its new picture in place at once, without
    // a slide.
    bool onScreen = false;
    for (Unit& slot : slots_)
    {
        if (slot.id == record.id)
        {
            freeSlot(slot);
            onScreen = true;
        }
        else if (slot.id != 0 && slot.position == position)
        {
            freeSlot(slot);
        }
    }
    Unit* free = nullptr;
    for (Unit& slot : slots_)
    {
        if (slot.id == 0)
        {
            free = &slot;
            break;
        }
    }
    // The slots still taken hold positions other than the requested one, so at most two of the
    // three remain and one is free here.
    if (free == nullptr)
    {
        return false;
    }
    e2d::Sprite* sprite = free->sprite;
    free->id = record.id;
    sprite->stopAllActions();
    sprite->setVisible(true);
    sprite->setTexture(texture);
    const e2d::Size size = texture->getContentSize();
    // Pictures can differ in size, so the rectangle is reset to the whole new texture.
    sprite->setTextureRect(e2d::Rect(0.0f, 0.0f, size.width, size.height));
    const float x = slotX(position);
    sprite->setPositionX(x);
    sprite->setFlippedX(position == CharacterPosition::Left);
    // In front of the other pictures.
    reorderChild(sprite, kFrontZOrder);
    for (Unit& other : slots_)
    {
        if (&other != free)
        {
            reorderChild(other.sprite, 0);
        }
    }
    free->position = position;
    // Centre is not recorded, so a character who moves from Left to Centre still leaves by the
    // left.
    if (position == CharacterPosition::Right || position == CharacterPosition::Left)
    {
        lastSide_[record.id] = position;
    }
    if (!onScreen)
    {
        sprite->setPosition(hiddenPoint(record.id, position));
        sprite->runAction(e2d::MoveTo::create(kSlideSeconds, e2d::Vec2(x, sprite->getPositionY())));
    }
    return true;
}

void CEventCharacterPicture::hideCharacters()
{
    for (Unit& slot : slots_)
    {
        if (slot.id == 0)
        {
            continue;
        }
        // The slots live in a fixed array, so this pointer stays valid while the slide runs. Until
        // it ends the slot keeps its id and counts as taken.
        Unit* held = &slot;
        slot.sprite->stopAllActions();
        slot.sprite->runAction(e2d::Sequence::createWithTwoActions(
            e2d::MoveTo::create(kSlideSeconds, hiddenPoint(slot.id, slot.position)), e2d::CallFunc::create([held] {
                held->id = 0;
                held->position = CharacterPosition::None;
                held->sprite->setVisible(false);
            })));
    }
}
