#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class CSavedataBase;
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
//
// One save is one unit. Every part it writes carries the save's generation (the part's sequence
// number); the parts' files are written first, then the settings store takes the texts of all of
// them and the generation under kCommitKey in one transaction: that commit is the save. A load
// takes each part's store text (always from a whole save) and a part's file only as its
// committed stand-in, so a kill at any moment loads the last committed save whole. A folder
// without the commit record (saved before saves were tied together) loads part by part as it
// always did; its first save commits the copies that load took into the store first.
class CSavedata
{
public:
    CSavedata();
    virtual ~CSavedata();

    CSavedata(const CSavedata&) = delete;
    CSavedata& operator=(const CSavedata&) = delete;

    // Saves every part (each only when it changed, unless force is set) and is true when the
    // store committed the save and every file could be written. Before the first load nothing is
    // saved and the result is false. A save the store could not commit leaves the last one whole
    // and every part dirty; a file that could not be written leaves its part dirty (the store
    // holds the whole save). Either is logged once per save.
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

    // Every part in field order (null where one is missing).
    std::vector<CSavedataBase*> getParts() const;

    // Replaces every part by a new one holding its defaults.
    void createParts();
    void releaseParts();

    bool isLoaded() const { return loaded_; }

    // The store's key of the generation of the last committed save.
    static constexpr const char* kCommitKey = "savedata.commit";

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
    // Commits, alone, the record that ties the parts together and the copies a load took from
    // files, when the folder has no record yet; false (logged) when the store refused.
    bool commitRecord();

    bool loaded_ = false;
    // Whether the store holds the commit record; the generation it names.
    bool recorded_ = false;
    std::uint32_t committed_ = 0;
    // The highest generation written or found so far: the next save's is higher.
    std::uint32_t highest_ = 0;
    // Store entries the first commit of a folder without the record carries: the file copies the
    // load took over the store's.
    std::vector<std::pair<std::string, std::string>> adopted_;
};
