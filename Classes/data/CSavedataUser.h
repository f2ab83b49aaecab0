/*
 * Declares the player's save object as private fields behind virtual get, set, add and sub
 * methods. The add and sub methods go through the virtual get and set, so an override of those two
 * also governs them. Saving and loading use the fields directly and do not pass through such
 * overrides. The field defaults are what a new player starts with, and what stays in place for
 * plain values until they are loaded or set.
 */
#pragma once

#include "data/CSavedataBase.h"

#include <cstdint>
#include <string>
#include <vector>

// The player's own values ("user.dat"): name, stamina, manpuku, money, eggs, rank, the support
// id and its eggs, the tutorial flags and the one-time prompts.
class CSavedataUser : public CSavedataBase
{
public:
    // Sizes the flag vector and bounds the save and load loops as well as the valid tutorial
    // numbers.
    static constexpr std::uint32_t kTutorialCount = 36;

    CSavedataUser();
    ~CSavedataUser() override = default;

    void writeObject(JsonObject& object) const override;
    // Overwrites the fields of this object in place, without applying the limits of the set
    // methods.
    void readObject(const JsonObject& object) override;
    std::string getFileName() const override { return "user.dat"; }

    virtual std::string getName() const;
    virtual void setName(const std::string& name);

    // Bounded by the stamina maximum held at the moment of the set.
    virtual std::uint32_t getStamina() const;
    virtual void setStamina(std::uint32_t n);
    virtual void addStamina(std::uint32_t n);
    virtual void subStamina(std::uint32_t n);

    virtual std::uint32_t getStaminaMax() const;
    // Bounded at 999. Raise it before adding stamina, because setStamina cuts at the current
    // maximum.
    virtual void setStaminaMax(std::uint32_t n);
    virtual void addStaminaMax(std::uint32_t n);
    virtual void subStaminaMax(std::uint32_t n);

    virtual std::uint32_t getManpuku() const;
    // Bounded at 12.
    virtual void setManpuku(std::uint32_t n);
    virtual void addManpuku(std::uint32_t n);
    virtual void subManpuku(std::uint32_t n);

    virtual std::uint32_t getMoney() const;
    // Bounded at 99999999.
    virtual void setMoney(std::uint32_t n);
    virtual void addMoney(std::uint32_t n);
    virtual void subMoney(std::uint32_t n);

    virtual std::uint32_t getEgg() const;
    virtual void setEgg(std::uint32_t n);
    virtual void addEgg(std::uint32_t n);
    virtual void subEgg(std::uint32_t n);

    virtual std::uint32_t getRank() const;
    virtual void setRank(std::uint32_t n);
    virtual void addRank(std::uint32_t n);
    virtual void subRank(std::uint32_t n);

    virtual std::uint32_t getNotifiedRank() const;
    // Has the same bound of 99 as the rank but is set separately.
    virtual void setNotifiedRank(std::uint32_t n);
    virtual void addNotifiedRank(std::uint32_t n);
    virtual void subNotifiedRank(std::uint32_t n);

    virtual std::string getSupportId() const;
    virtual void setSupportId(const std::string& id);

    virtual std::uint32_t getSupportEgg() const;
    virtual void setSupportEgg(std::uint32_t n);
    virtual void addSupportEgg(std::uint32_t n);
    virtual void subSupportEgg(std::uint32_t n);

    // 0 none, 1 unlocked on the title screen, 2 its eggs given.
    virtual std::uint32_t getSecretBonusState() const;
    // Takes any number; the meaning of the states is left to the callers.
    virtual void setSecretBonusState(std::uint32_t state);

    virtual bool isInitialized() const;
    virtual void setInitialized(bool value);
    virtual bool isCleared() const;
    virtual void setCleared(bool value);
    virtual bool isNotificationAsked() const;
    virtual void setNotificationAsked(bool value);
    virtual bool isReviewRequested() const;
    virtual void setReviewRequested(bool value);
    virtual bool isPlusOneShown() const;
    virtual void setPlusOneShown(bool value);
    virtual bool isStaminaUpdated() const;
    virtual void setStaminaUpdated(bool value);

    // Tutorials are numbered 1 to 36; another number reads false and sets nothing.
    bool isTutorialShown(std::uint32_t tutorial) const;
    // Marks the object dirty itself for each valid number.
    void setTutorialShown(std::uint32_t tutorial, bool shown);

private:
    std::string name_ = "午饭";
    // Starts equal to the maximum below, so a new player begins with full stamina.
    std::uint32_t stamina_ = 20;
    std::uint32_t staminaMax_ = 20;
    std::uint32_t manpuku_ = 0;
    std::uint32_t money_ = 0;
    std::uint32_t egg_ = 0;
    std::uint32_t rank_ = 0;
    std::uint32_t notifiedRank_ = 0;
    // Index 0 holds tutorial 1. The length must stay kTutorialCount, since the accessors check the
    // number against that constant and not against the vector.
    std::vector<bool> tutorialFlags_ = std::vector<bool>(kTutorialCount, false);
    std::string supportId_ = "-";
    std::uint32_t supportEgg_ = 0;
    std::uint32_t secretBonusState_ = 0;
    bool initialized_ = false;
    bool cleared_ = false;
    bool notificationAsked_ = false;
    bool reviewRequested_ = false;
    bool plusOneShown_ = false;
    bool staminaUpdated_ = false;
};
