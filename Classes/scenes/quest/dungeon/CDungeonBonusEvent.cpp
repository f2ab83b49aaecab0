#include "scenes/quest/dungeon/CDungeonBonusEvent.h"

#include "library/CCharacter.h"
#include "library/CMovableCharacter.h"
#include "scenes/quest/dungeon/CDungeonCharacter.h"
#include "scenes/quest/dungeon/CDungeonPunyon.h"

CDungeonBonusEvent* CDungeonBonusEvent::create(ShopCategory)
{
    // TODO: the six shops' scenes; until they exist no event is made.
    return nullptr;
}

void CDungeonBonusEvent::setup(CDungeonCharacter* partner, CDungeonPunyon* punyon, e2d::Node* parent)
{
    punyon_ = punyon;
    parent_ = parent;
    if (partner == nullptr || parent == nullptr)
    {
        return;
    }
    walker_ = CMovableCharacter::createWithID(partner->getCharacterId());
    if (walker_ != nullptr)
    {
        walker_->setPosition(partner->getPosition());
        parent->addChildAtZOrder(walker_, 0);
        walker_->setDirection(CCharacter::Direction::Up, false);
    }
    partner->setVisible(false);
    if (punyon != nullptr)
    {
        punyon->setVisible(false);
    }
}
