#pragma once

#include "common/CBaseScene.h"
#include "data/CDatabaseNeoStuff.h"
#include "data/CDatabasePunyon.h"
#include "scene/Node.h"

#include <cstdint>
#include <functional>

class CDungeonStuff;
class CPunyon;
namespace e2d {
class FiniteTimeAction;
class Touch;
}

// A punyon of the dungeon run: it drops in, runs to the player with its ingredient pile, takes its
// place in the formation and, at the end, brings its pile to the table or runs off when tapped.
// The body is a child; the item is a child of the body's sprite until it is thrown.
class CDungeonPunyon : public e2d::Node
{
public:
    enum class Mode : std::uint32_t
    {
        Normal = 0,
        Waiting = 1,
        Bonus = 2,
    };
    enum class State : std::uint32_t
    {
        Arriving = 0,
        Following = 1,
        Releasable = 3,
        Delivering = 4,
        Released = 5,
    };
    static constexpr int kItemBobTag = 100;
    // A touch this close to the punyon's origin reaches it.
    static constexpr float kTouchRadius = 80.0f;

    static CDungeonPunyon* create();

    CBaseScene* getScene() const override;
    virtual void setScene(CBaseScene* scene) { scene_ = scene; }
    virtual void stepForward();
    virtual void walk();
    virtual void idle();

    void setup(std::uint32_t punyonId, std::uint32_t stuffId, std::uint32_t count, Mode mode);
    // Drops onto position from 400 points above.
    void appear(const e2d::Vec2& position);
    void moveToPlayer();
    void moveToFollowPoint();
    // The formation place of this serial number around the player point, ± 5 points.
    e2d::Vec2 getFollowPoint() const;
    static e2d::Vec2 getFollowOffset(std::uint32_t serial);
    void startWalking();
    void setReleasable() { state_ = State::Releasable; }
    void setDelivering() { state_ = State::Delivering; }
    // Walks off the nearer side edge.
    void leave();
    void onTouched();
    // Shows the pile and makes it hop, all of it below the top bar.
    void popStuff();
    // The world y of the top bar's lower edge: the cockpit's, or where it stands in a scene without.
    float getTopBarBottom() const;
    float getSortY() const;

    void setAppearedCallback(std::function<void()> callback) { appearedCallback_ = std::move(callback); }
    void setCollectedCallback(std::function<void()> callback) { collectedCallback_ = std::move(callback); }
    void setTappedCallback(std::function<void()> callback) { tappedCallback_ = std::move(callback); }
    void setDeliveredCallback(std::function<void()> callback) { deliveredCallback_ = std::move(callback); }
    void setLeftCallback(std::function<void()> callback) { leftCallback_ = std::move(callback); }
    void setTrayCallback(std::function<void()> callback) { trayCallback_ = std::move(callback); }
    void setTrayQuestion(std::function<bool()> question) { trayQuestion_ = std::move(question); }

    void setSerialNumber(std::uint32_t serial) { serial_ = serial; }
    std::uint32_t getSerialNumber() const { return serial_; }
    CPunyon* getBody() const { return body_; }
    CDungeonStuff* getItem() const { return item_; }
    const CPunyonData& getPunyonData() const { return punyon_; }
    const CNeoStuffData& getStuffData() const { return stuff_; }
    std::uint32_t getCount() const { return count_; }
    Mode getMode() const { return mode_; }
    State getState() const { return state_; }
    bool isReady() const { return ready_; }

private:
    CDungeonPunyon() = default;

    void onAppeared();
    void throwStuff();
    void moveOnComplete();
    void moveOnEnd();
    void takeTray();
    void bobItem(e2d::Node* node, float speed);
    // Hops to target at 500 points per second, one hop per 80 points, then runs then.
    e2d::FiniteTimeAction* hopTo(const e2d::Vec2& from, const e2d::Vec2& target);
    bool touchReaches(e2d::Touch* touch) const;

    CBaseScene* scene_ = nullptr;    // not retained; the scene outlives its punyons
    CPunyon* body_ = nullptr;        // a child
    CDungeonStuff* item_ = nullptr;  // a child of the body's sprite; null once thrown
    std::function<void()> appearedCallback_;
    std::function<void()> collectedCallback_;
    std::function<void()> tappedCallback_;
    std::function<void()> deliveredCallback_;
    std::function<void()> leftCallback_;
    std::function<void()> trayCallback_;
    std::function<bool()> trayQuestion_;
    CPunyonData punyon_;
    CNeoStuffData stuff_;
    std::uint32_t count_ = 0;
    Mode mode_ = Mode::Normal;
    State state_ = State::Arriving;
    bool ready_ = false;
    std::uint32_t serial_ = 0;
};
