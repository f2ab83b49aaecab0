#pragma once

#include "data/CSavedataBase.h"

#include <array>
#include <cstdint>
#include <string>

// The game's settings ("config.dat"): music and sound switches and volumes, notification and
// advertising switches, the ad frequencies, the share message, the last information seen and
// four "new" marks of menu buttons.
class CSavedataConfig : public CSavedataBase
{
public:
    static constexpr std::uint32_t kNewMarkCount = 4;
    // Three lines, each ended by a line feed; "<foodname>" becomes the dish's name when shared.
    static const char* const kDefaultShareMessage;

    CSavedataConfig();
    ~CSavedataConfig() override = default;

    void writeObject(JsonObject& object) const override;
    void readObject(const JsonObject& object) override;
    std::string getFileName() const override { return "config.dat"; }

    virtual bool isBgm() const;
    virtual void setBgm(bool on);
    virtual bool isSe() const;
    virtual void setSe(bool on);
    virtual bool isSellsNotification() const;
    virtual void setSellsNotification(bool on);
    virtual bool isStaminaNotification() const;
    virtual void setStaminaNotification(bool on);
    virtual bool isManpukuNotification() const;
    virtual void setManpukuNotification(bool on);

    // Volumes run from 0 to 1: a set above 1 stores 1, a sub stops at 0.
    virtual float getBgmVolume() const;
    virtual void setBgmVolume(float volume);
    virtual void addBgmVolume(float n);
    virtual void subBgmVolume(float n);
    virtual float getSeVolume() const;
    virtual void setSeVolume(float volume);
    virtual void addSeVolume(float n);
    virtual void subSeVolume(float n);

    virtual bool isAd() const;
    virtual void setAd(bool on);

    virtual std::uint32_t getPopupFrequency() const;
    virtual void setPopupFrequency(std::uint32_t n);
    virtual void addPopupFrequency(std::uint32_t n);
    virtual void subPopupFrequency(std::uint32_t n);
    virtual std::uint32_t getVideoFrequency() const;
    virtual void setVideoFrequency(std::uint32_t n);
    virtual void addVideoFrequency(std::uint32_t n);
    virtual void subVideoFrequency(std::uint32_t n);

    virtual std::string getShareMessage() const;
    virtual void setShareMessage(const std::string& message);

    virtual std::uint32_t getInformationNo() const;
    virtual void setInformationNo(std::uint32_t no);

    // Marks 0 to 3; another index reads false and sets nothing.
    bool isNew(std::uint32_t index) const;
    void setNew(std::uint32_t index, bool on);

private:
    bool bgm_ = true;
    bool se_ = true;
    bool sellsNotification_ = true;
    bool staminaNotification_ = true;
    bool manpukuNotification_ = true;
    float bgmVolume_ = 0.2f;
    float seVolume_ = 0.4f;
    bool ad_ = true;
    std::uint32_t popupFrequency_ = 0;
    std::uint32_t videoFrequency_ = 0;
    std::string shareMessage_ = kDefaultShareMessage;
    std::uint32_t informationNo_ = 0;
    std::array<bool, kNewMarkCount> newMarks_{};
};
