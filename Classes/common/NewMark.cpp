/*
 * Places a badge on a button and animates it. Placement works in world points: the button's box
 * leaves its parent's space, the spot gives a centre, the screen edges pull it in, and the result
 * enters the mark's parent's space. Both functions share the same two scales, so the room kept
 * free matches the pulse.
 */
#include "common/NewMark.h"

#include "common/CBaseScene.h"
#include "library/ScreenUtility.h"
#include "math/Rect.h"
#include "scene/ActionComposite.h"
#include "scene/ActionIntervals.h"
#include "scene/Node.h"

#include <algorithm>

namespace {
constexpr float kNewMarkRestScale = 1.5f;
constexpr float kNewMarkPulseScale = 1.75f;

// The value moved into [low, high]; low wins on a screen too small for the range.
float keepWithin(float value, float low, float high)
{
    return std::max(low, std::min(value, high));
}
} // namespace

void placeNewMarkOn(e2d::Node* mark, e2d::Node* button, NewMarkSpot spot)
{
    if (mark == nullptr || button == nullptr || mark->getParent() == nullptr || button->getParent() == nullptr)
    {
        return;
    }
    const e2d::Rect box = button->getBoundingBox();
    const e2d::Vec2 low = button->getParent()->convertToWorldSpace(e2d::Vec2(box.getMinX(), box.getMinY()));
    const e2d::Vec2 high = button->getParent()->convertToWorldSpace(e2d::Vec2(box.getMaxX(), box.getMaxY()));
    const e2d::Size& picture = mark->getContentSize();
    const e2d::Size rest(picture.width * kNewMarkRestScale, picture.height * kNewMarkRestScale);
    e2d::Vec2 centre;
    // A 40 by 20 picture rests at 60 by 30. On the top spots its centre is 12 above the button's
    // top edge, so its lower edge reaches 3 below it.
    switch (spot)
    {
    case NewMarkSpot::TopMiddle:
        centre = e2d::Vec2((low.x + high.x) / 2.0f, high.y + rest.height * 0.4f);
        break;
    case NewMarkSpot::TopRight:
        centre = e2d::Vec2(high.x - rest.width * 0.2f, high.y + rest.height * 0.4f);
        break;
    case NewMarkSpot::TopLeft:
        centre = e2d::Vec2(low.x + rest.width * 0.2f, high.y + rest.height * 0.4f);
        break;
    case NewMarkSpot::LeftOfTop:
        // For a mark 60 wide at rest, the centre is 25.2 left of the button and the half width 30,
        // an overlap of 4.8.
        centre = e2d::Vec2(low.x - rest.width * 0.42f, high.y - rest.height * 0.2f);
        break;
    }

    // Measured at the peak of the pulse, not at rest: a picture 40 wide needs 35 on each side, so
    // with the border of 15 its centre stays at x 50 or more.
    const float halfWidth = picture.width * kNewMarkPulseScale / 2.0f;
    const float halfHeight = picture.height * kNewMarkPulseScale / 2.0f;
    const float border = CBaseScene::kFrameBorder;
    centre.x = keepWithin(centre.x, border + halfWidth, getScreenWidth() - border - halfWidth);
    centre.y = keepWithin(centre.y, border + halfHeight, getScreenHeight() - border - halfHeight);

    // The mark's anchor may be off its middle.
    const e2d::Vec2& anchor = mark->getAnchorPoint();
    // With an anchor of (0, 0) and a rest size of 60 by 30, the position is 30 left of and 15
    // below the centre.
    const e2d::Vec2 position(centre.x + (anchor.x - 0.5f) * rest.width, centre.y + (anchor.y - 0.5f) * rest.height);
    mark->setPosition(mark->getParent()->convertToNodeSpace(position));
}

void playNewMarkPulse(e2d::Node* mark)
{
    if (mark == nullptr)
    {
        return;
    }
    mark->runAction(e2d::RepeatForever::create(
        e2d::Sequence::create(e2d::DelayTime::create(0.4f), e2d::ScaleTo::create(0.2f, kNewMarkPulseScale),
                              e2d::ScaleTo::create(0.2f, kNewMarkRestScale), nullptr)));
}
