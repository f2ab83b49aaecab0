#pragma once

#include "common/CommonDefines.h"
#include "data/CDatabaseVisitor.h"
#include "library/CMovableCharacter.h"
#include "scenes/home/VisitorResult.h"

#include <functional>

class CCharacterMessagePop;
class COverlayFollower;

// A visitor of the market square: walks from the entrance to its car, buys or not, shows how it
// feels, may say a line and walks out. The route node (the home layer's markers) is not retained.
class CVisitor : public CMovableCharacter
{
public:
    // Null (nothing made) when the character cannot be built.
    static CVisitor* createWithID(unsigned characterId);

    // Remembers the shop and the route; stands at a random point about the entrance.
    void setup(const CVisitorData& data, ShopCategory shop, e2d::Node* route);
    void moveToShop();
    void buyFood();
    void showEmotion();
    // Says a random line of the timing (1 on the way, 2 after a purchase) when canTalk allows it.
    // Says a line in a balloon; another visitor's balloon still up goes, so one never lies over
    // another.
    void talk(unsigned timing);
    // Every balloon up over the visitors among visitors' children but except's shrinks away.
    static void hideBalloons(e2d::Node* visitors, const CVisitor* except);
    void moveToExit();

    const CVisitorData& getData() const { return data_; }
    ShopCategory getShop() const { return shop_; }

    std::function<VisitorResult(unsigned int)> onBuy;
    std::function<void(CVisitor*)> onLeave;
    std::function<bool()> canTalk;

    // Where its balloons are drawn, over every walker and car sign: the square's layer of them,
    // which runs their pass. Not retained (a node of the square that holds the visitor); without
    // one the visitor says nothing.
    e2d::Node* balloonLayer = nullptr;

    static constexpr float kFeverSpeed = 2.0f;
    // The visitor's last pop, in its follower in the balloon layer; null before it speaks and once
    // it has left the stage.
    CCharacterMessagePop* getPop() const { return pop_; }

    ~CVisitor() override;
    void onExit() override;
    void cleanup() override;

protected:
    CVisitor() = default;
    friend class CCharacter;

private:
    // The route marker of the tag; null when the route has none.
    e2d::Node* marker(int tag) const;
    // Takes the last pop away, from the holder or from the visitor.
    void dropPop();

    CVisitorData data_;
    ShopCategory shop_ = 0;
    e2d::Node* route_ = nullptr; // not retained; the home layer's, which outlives its visitors
    CCharacterMessagePop* pop_ = nullptr;     // retained; taken away as the visitor leaves the stage
    COverlayFollower* popFollower_ = nullptr; // retained while the pop is in the holder; it retains the visitor
};
