#pragma once

class CSavedataUser;
class CSavedataStory;
class CSavedataShop;
class CSavedataUpgrade;
class CSavedataFood;
class CSavedataTalk;

// The save-data root: owns the save parts (one reference each) and hands them out.
// TODO: the mission, order, ingredient, time, log, achievement and config parts, save and load.
class CSavedata
{
public:
    CSavedata();
    virtual ~CSavedata();

    CSavedata(const CSavedata&) = delete;
    CSavedata& operator=(const CSavedata&) = delete;

    virtual CSavedataUser* getUser() const { return user_; }
    virtual CSavedataStory* getStory() const { return story_; }
    virtual CSavedataShop* getShop() const { return shop_; }
    virtual CSavedataUpgrade* getUpgrade() const { return upgrade_; }
    virtual CSavedataFood* getFood() const { return food_; }
    virtual CSavedataTalk* getTalk() const { return talk_; }

    void createParts();
    void releaseParts();

private:
    CSavedataUser* user_ = nullptr;       // retained
    CSavedataStory* story_ = nullptr;     // retained
    CSavedataShop* shop_ = nullptr;       // retained
    CSavedataUpgrade* upgrade_ = nullptr; // retained
    CSavedataFood* food_ = nullptr;       // retained
    CSavedataTalk* talk_ = nullptr;       // retained
};
