#pragma once

#include "scene/Node.h"

namespace e2d {
class Ref;
} // namespace e2d

// The strip of icons of the maker's other apps, each opening its store page. Built from the fixed
// house-ad table; the store links are settings.
class CHomeAdView : public e2d::Node
{
public:
    // One app of the house-ad table.
    struct HouseAdEntry
    {
        // The sprite frame "app_icon_%02d.png"; 0 for an app without an icon on this platform.
        int iconNumber;
        // Whether the entry is offered on this platform.
        bool shown;
    };
    static constexpr int kEntryCount = 5;
    static const HouseAdEntry kHouseAds[kEntryCount];
    static constexpr float kIconSpacing = 130.0f;

    static CHomeAdView* create();
    bool init() override;
    // Opens the store page of the entry whose index is the item's tag.
    void onIconTapped(e2d::Ref* sender);
};
