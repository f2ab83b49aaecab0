#pragma once

class CSavedataUser;
class CSavedataStory;
class CSavedataShop;
class CSavedataMission;
class CSavedataUpgrade;
class CSavedataOrder;
class CSavedataNeoStuff;
class CSavedataFood;
class CSavedataTalk;
class CSavedataTime;
class CSavedataLog;
class CSavedataAchievement;
class CSavedataConfig;

// The save-data root: owns the thirteen save parts (one reference each), loads them all, saves
// them all and hands each one out. Main thread only.
class CSavedata
{
public:
    CSavedata();
    virtual ~CSavedata();

    CSavedata(const CSavedata&) = delete;
    CSavedata& operator=(const CSavedata&) = delete;

    // Saves every part (each only when it changed, unless force is set) and is true when every
    // written file could be written. Before the first load nothing is saved and the result is false.
    virtual bool save(bool force);
    // Loads every part and is true when every part loaded. From then on saves are allowed, also
    // when a part failed: its next save writes the values it holds over the text it could not read.
    virtual bool load();

    virtual CSavedataUser* getUser() const { return user_; }
    virtual CSavedataStory* getStory() const { return story_; }
    virtual CSavedataShop* getShop() const { return shop_; }
    virtual CSavedataMission* getMission() const { return mission_; }
    virtual CSavedataUpgrade* getUpgrade() const { return upgrade_; }
    virtual CSavedataOrder* getOrder() const { return order_; }
    virtual CSavedataNeoStuff* getNeoStuff() const { return neoStuff_; }
    virtual CSavedataFood* getFood() const { return food_; }
    virtual CSavedataTalk* getTalk() const { return talk_; }
    virtual CSavedataTime* getTime() const { return time_; }
    virtual CSavedataLog* getLog() const { return log_; }
    virtual CSavedataAchievement* getAchievement() const { return achievement_; }
    virtual CSavedataConfig* getConfig() const { return config_; }

    // Replaces every part by a new one holding its defaults.
    void createParts();
    void releaseParts();

    bool isLoaded() const { return loaded_; }

private:
    // Calls f on every part in field order, skipping missing ones.
    template <typename F> void forEachPart(F f) const;

    CSavedataUser* user_ = nullptr;               // retained
    CSavedataStory* story_ = nullptr;             // retained
    CSavedataShop* shop_ = nullptr;               // retained
    CSavedataMission* mission_ = nullptr;         // retained
    CSavedataUpgrade* upgrade_ = nullptr;         // retained
    CSavedataOrder* order_ = nullptr;             // retained
    CSavedataNeoStuff* neoStuff_ = nullptr;       // retained
    CSavedataFood* food_ = nullptr;               // retained
    CSavedataTalk* talk_ = nullptr;               // retained
    CSavedataTime* time_ = nullptr;               // retained
    CSavedataLog* log_ = nullptr;                 // retained
    CSavedataAchievement* achievement_ = nullptr; // retained
    CSavedataConfig* config_ = nullptr;           // retained
    bool loaded_ = false;
};
