#pragma once

#include "common/layer/CLytLayer.h"
#include "data/CDatabaseAchievement.h"
#include "extension/TableViewCell.h"

#include <cstdint>

namespace e2d {
class Label;
class Sprite;
} // namespace e2d

// One achievement of the list, from the layout "CAchievementCell". A cleared achievement shows
// its icon, name and description; one not cleared is covered and named "???", with its
// description and progress when its display kind is 2.
class CAchievementNode : public CLytNode<CAchievementNode>
{
public:
    static const CLytBindings<CAchievementNode>& lytBindings();

    void setup(const CAchievementData& achievement);

    e2d::Node* getBackground() const { return mpBackground; }
    e2d::Sprite* getIcon() const { return mpIcon; }
    e2d::Label* getNameLabel() const { return mpNameLabel; }
    e2d::Label* getTextLabel() const { return mpTextLabel; }
    e2d::Label* getProgressLabel() const { return mpProgressLabel; }
    e2d::Node* getCover() const { return mpCover; }

private:
    e2d::Node* mpBackground = nullptr;
    e2d::Sprite* mpIcon = nullptr;
    e2d::Label* mpNameLabel = nullptr;
    e2d::Label* mpTextLabel = nullptr;
    e2d::Label* mpProgressLabel = nullptr;
    e2d::Node* mpCover = nullptr;
};

// A table cell holding one CAchievementNode and a copy of the achievement it shows.
class CAchievementCell : public e2d::extension::TableViewCell
{
public:
    static CAchievementCell* create();
    bool init() override;

    void setup(const CAchievementData& achievement);

    CAchievementNode* getNode() const { return mpNode; }
    const CAchievementData& getData() const { return mData; }

protected:
    CAchievementCell() = default;

private:
    CAchievementNode* mpNode = nullptr; // a child
    CAchievementData mData;
};
