#pragma once

#include "data/CSavedataBase.h"

#include <cstdint>
#include <string>

// The clock values of the game rules ("time.dat"): the day of the first start, the play day, the
// last clock update, the stamina and manpuku timers and two countdowns. Times are seconds.
class CSavedataTime : public CSavedataBase
{
public:
    // Starts the day count and the clock at the moment of construction.
    CSavedataTime();
    ~CSavedataTime() override = default;

    void writeObject(JsonObject& object) const override;
    void readObject(const JsonObject& object) override;
    std::string getFileName() const override { return "time.dat"; }

    virtual std::uint32_t getStartDay() const;
    virtual void setStartDay(std::uint32_t day);
    virtual std::uint32_t getPlayDay() const;
    virtual void setPlayDay(std::uint32_t day);
    virtual std::uint32_t getUpdateTime() const;
    virtual void setUpdateTime(std::uint32_t time);

    virtual std::uint32_t getHealTime() const;
    virtual void setHealTime(std::uint32_t n);
    virtual void addHealTime(std::uint32_t n);
    virtual void subHealTime(std::uint32_t n);

    virtual std::uint32_t getManpukuTime() const;
    virtual void setManpukuTime(std::uint32_t n);
    virtual void addManpukuTime(std::uint32_t n);
    virtual void subManpukuTime(std::uint32_t n);

    virtual std::uint32_t getRollbackTime() const;
    virtual void setRollbackTime(std::uint32_t n);
    virtual void addRollbackTime(std::uint32_t n);
    virtual void subRollbackTime(std::uint32_t n);

    virtual std::uint32_t getTwrivTime() const;
    virtual void setTwrivTime(std::uint32_t n);
    virtual void addTwrivTime(std::uint32_t n);
    virtual void subTwrivTime(std::uint32_t n);

private:
    std::uint32_t startDay_ = 0;
    std::uint32_t playDay_ = 0;
    std::uint32_t updateTime_ = 0;
    std::uint32_t healTime_ = 60;
    std::uint32_t manpukuTime_ = 0;
    std::uint32_t rollbackTime_ = 0;
    std::uint32_t twrivTime_ = 0;
};
