/*
 * Drives the running game from outside as a player would, and checks that its save survives the
 * trip to disk. Taps and swipes are built from single touch phases, which are converted from
 * design points to window coordinates and handed to the view, so they take the same route as real
 * input. tapTarget supplies the box whose centre such a tap should hit. The save check writes the
 * live parts and compares them with a second set read from the files.
 */
#include "Playing.h"

#include "core/Director.h"
#include "data/CSavedataAchievement.h"
#include "data/CSavedataConfig.h"
#include "data/CSavedataFood.h"
#include "data/CSavedataLog.h"
#include "data/CSavedataMission.h"
#include "data/CSavedataNeoStuff.h"
#include "data/CSavedataOrder.h"
#include "data/CSavedataShop.h"
#include "data/CSavedataStory.h"
#include "data/CSavedataTalk.h"
#include "data/CSavedataTime.h"
#include "data/CSavedataUpgrade.h"
#include "data/CSavedataUser.h"
#include "data/CSavedataUtility.h"
#include "extension/TableView.h"
#include "extension/TableViewCell.h"
#include "library/JsonText.h"
#include "platform/GLView.h"
#include "scene/WorldBox.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <utility>

e2d::Rect tapTarget(const e2d::Node* node)
{
    const auto* row = dynamic_cast<const e2d::extension::TableViewCell*>(node);
    const e2d::Node* container = row != nullptr ? row->getParentConst() : nullptr;
    // A row's parent is the list's container and the container's parent is the list, hence the two
    // steps up.
    const auto* list =
        container != nullptr ? dynamic_cast<const e2d::extension::TableView*>(container->getParentConst()) : nullptr;
    if (list == nullptr)
        return e2d::shownBox(node);
    const e2d::Size& size = row->getRowSize();
    const e2d::Rect box = e2d::worldBox(row, e2d::Rect(0.0f, 0.0f, size.width, size.height));
    const e2d::Rect view = list->getViewRectInWorld();
    const float left = std::max(box.getMinX(), view.getMinX());
    const float bottom = std::max(box.getMinY(), view.getMinY());
    const float right = std::min(box.getMaxX(), view.getMaxX());
    const float top = std::min(box.getMaxY(), view.getMaxY());
    // No part of the row is in view, so the whole box is returned rather than one with a negative
    // size.
    if (right <= left || top <= bottom)
        return box;
    return e2d::Rect(left, bottom, right - left, top - bottom);
}

// All phases use the same touch id, so one finger is simulated at a time; a down must be followed
// by its up before the next down.
void touch(e2d::Director* director, int phase, float x, float y)
{
    e2d::GLView* view = director->getOpenGLView();
    const e2d::Rect& port = view->getViewPortRect();
    const float sx = x * view->getScaleX() + port.origin.x;
    // Design points count y from the bottom and the window from the top. In a frame 1136 high at
    // scale 2 with no border, y = 100 becomes 1136 - 200 = 936.
    const float sy = view->getFrameSize().height - (y * view->getScaleY() + port.origin.y);
    const intptr_t id = 0;
    if (phase == 0)
        view->handleTouchesBegin(1, &id, &sx, &sy);
    else if (phase == 1)
        view->handleTouchesMove(1, &id, &sx, &sy);
    else
        view->handleTouchesEnd(1, &id, &sx, &sy);
}

void swipeAlong(e2d::Director* director, float x1, float y1, float x2, float y2)
{
    const e2d::Vec2 from(x1, y1);
    const e2d::Vec2 to(x2, y2);
    touch(director, 0, from.x, from.y);
    // A swipe of 160 points makes 10 moves of 16. The minimum of one keeps the division below
    // valid when both points are the same.
    const int moves = std::max(1, static_cast<int>(from.distance(to) / 16.0f));
    for (int i = 1; i <= moves; ++i)
    {
        const e2d::Vec2 at = from + (to - from) * (static_cast<float>(i) / static_cast<float>(moves));
        touch(director, 1, at.x, at.y);
    }
    touch(director, 2, to.x, to.y);
}

void tapAt(e2d::Director* director, float x, float y)
{
    touch(director, 0, x, y);
    touch(director, 2, x, y);
}

std::string checkSave()
{
    CSavedata* running = CSavedataUtility::getInstance();
    // Forced, so the files are written now and hold what the live parts hold at this moment.
    if (!running->save(true))
        return "the save could not be written";
    // A separate object, so reading the files back does not disturb the game being played.
    CSavedata fresh;
    fresh.createParts();
    const std::pair<CSavedataBase*, CSavedataBase*> parts[] = {
        {running->getUser(), fresh.getUser()},         {running->getStory(), fresh.getStory()},
        {running->getShop(), fresh.getShop()},         {running->getMission(), fresh.getMission()},
        {running->getUpgrade(), fresh.getUpgrade()},   {running->getOrder(), fresh.getOrder()},
        {running->getNeoStuff(), fresh.getNeoStuff()}, {running->getFood(), fresh.getFood()},
        {running->getTalk(), fresh.getTalk()},         {running->getTime(), fresh.getTime()},
        {running->getLog(), fresh.getLog()},           {running->getAchievement(), fresh.getAchievement()},
        {running->getConfig(), fresh.getConfig()}};
    for (const auto& [live, read] : parts)
    {
        const std::string path = live->getFilePath();
        std::error_code error;
        if (!std::filesystem::is_regular_file(path, error))
            return live->getFileName() + " is not on disk";
        // The fresh part reads from the live part's path, which ensures that both speak of the
        // same file.
        if (!read->loadFromFile(path))
            return live->getFileName() + " does not load";
        JsonObject held;
        JsonObject stored;
        live->writeObject(held);
        read->writeObject(stored);
        // Compared as the save writes them: a number keeps six decimals on disk, so a volume
        // the slider set to 0.73456789 reads back as 0.734568 and is still the same setting.
        for (const auto& [key, value] : held)
        {
            const auto found = stored.find(key);
            if (found == stored.end() || serializeJson(found->second) != serializeJson(value))
                return live->getFileName() + " holds another \"" + key + "\" than the game";
        }
        // Every held key was found above with an equal value, so a different count can only mean
        // extra keys on disk.
        if (stored.size() != held.size())
            return live->getFileName() + " holds keys the game does not";
    }
    return "";
}
