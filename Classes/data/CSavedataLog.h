/*
 * Declares a saved-data part made of plain counters, each reached through a getter, a setter and
 * an add and sub pair. All of these are virtual, and the add and sub methods work through the
 * getter and setter, so overriding a setter also affects them. Loading and saving use the fields
 * directly.
 */
#pragma once

#include "data/CSavedataBase.h"

#include <cstdint>
#include <string>

// Seven counters kept for the rules, the achievements and the advertising frequency ("log.dat"),
// each at most 99999999.
class CSavedataLog : public CSavedataBase
{
public:
    CSavedataLog();
    ~CSavedataLog() override = default;

    void writeObject(JsonObject& object) const override;
    void readObject(const JsonObject& object) override;
    std::string getFileName() const override { return "log.dat"; }

    virtual std::uint32_t getFmkCount() const;
    // The setter is where the upper bound is applied; the add and sub methods below rely on it,
    // and an override has to keep the clamp. The other six groups follow the same pattern.
    virtual void setFmkCount(std::uint32_t n);
    virtual void addFmkCount(std::uint32_t n);
    virtual void subFmkCount(std::uint32_t n);

    virtual std::uint32_t getCookResultCount() const;
    virtual void setCookResultCount(std::uint32_t n);
    virtual void addCookResultCount(std::uint32_t n);
    virtual void subCookResultCount(std::uint32_t n);

    virtual std::uint32_t getBalloonCount() const;
    virtual void setBalloonCount(std::uint32_t n);
    virtual void addBalloonCount(std::uint32_t n);
    virtual void subBalloonCount(std::uint32_t n);

    virtual std::uint32_t getLoginDays() const;
    virtual void setLoginDays(std::uint32_t n);
    virtual void addLoginDays(std::uint32_t n);
    virtual void subLoginDays(std::uint32_t n);

    virtual std::uint32_t getSerialLoginDays() const;
    virtual void setSerialLoginDays(std::uint32_t n);
    virtual void addSerialLoginDays(std::uint32_t n);
    virtual void subSerialLoginDays(std::uint32_t n);

    virtual std::uint32_t getPopupCount() const;
    virtual void setPopupCount(std::uint32_t n);
    virtual void addPopupCount(std::uint32_t n);
    virtual void subPopupCount(std::uint32_t n);

    virtual std::uint32_t getVideoCount() const;
    virtual void setVideoCount(std::uint32_t n);
    virtual void addVideoCount(std::uint32_t n);
    virtual void subVideoCount(std::uint32_t n);

private:
    // The zero initialisers give a new object its starting state, which lets the constructor be
    // defaulted. A counter added here also needs a line in both writeObject and readObject to
    // survive a restart.
    std::uint32_t fmkCount_ = 0;
    std::uint32_t cookResultCount_ = 0;
    std::uint32_t balloonCount_ = 0;
    std::uint32_t loginDays_ = 0;
    std::uint32_t serialLoginDays_ = 0;
    std::uint32_t popupCount_ = 0;
    std::uint32_t videoCount_ = 0;
};
