#pragma once

#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/EventListenerTouchAllAtOnce.h"
#include "core/IMEDelegate.h"
#include "core/IMEDispatcher.h"
#include "core/Touch.h"
#include "scene/Scene.h"

#include <string>
#include <vector>

namespace e2d::test {

// Takes the keyboard and records what reaches it: "insert:x", "delete", "willShow" and so on,
// with the keyboard rectangles of the last notification.
class IMEProbe : public IMEDelegate
{
public:
    IMEProbe() { attachWithIME(); }

    std::vector<std::string> events;
    IMEKeyboardNotificationInfo lastDidShow;
    int didShowCount = 0;

protected:
    bool canAttachWithIME() override { return true; }
    bool canDetachWithIME() override { return true; }
    void insertText(const char* text, size_t length) override { events.push_back("insert:" + std::string(text, length)); }
    void deleteBackward() override { events.push_back("delete"); }
    void keyboardWillShow(IMEKeyboardNotificationInfo&) override { events.push_back("willShow"); }
    void keyboardDidShow(IMEKeyboardNotificationInfo& info) override
    {
        events.push_back("didShow");
        lastDidShow = info;
        ++didShowCount;
    }
    void keyboardWillHide(IMEKeyboardNotificationInfo&) override { events.push_back("willHide"); }
    void keyboardDidHide(IMEKeyboardNotificationInfo&) override { events.push_back("didHide"); }
};

// Records the touch batches that reach a scene: the phase letter (B, M, E, C) and the touch
// count of each batch, and the slot ids.
class TouchRecorder
{
public:
    struct Batch
    {
        char phase;
        std::vector<int> slots;
        std::vector<Vec2> points; // design points, origin top left
    };

    void attach(Scene* scene)
    {
        auto* listener = EventListenerTouchAllAtOnce::create();
        listener->onTouchesBegan = [this](const std::vector<Touch*>& t, Event*) { record('B', t); };
        listener->onTouchesMoved = [this](const std::vector<Touch*>& t, Event*) { record('M', t); };
        listener->onTouchesEnded = [this](const std::vector<Touch*>& t, Event*) { record('E', t); };
        listener->onTouchesCancelled = [this](const std::vector<Touch*>& t, Event*) { record('C', t); };
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, scene);
    }

    // "B1 M1 E1": each batch's phase and size.
    std::string summary() const
    {
        std::string text;
        for (const Batch& batch : batches)
        {
            if (!text.empty())
                text += ' ';
            text += batch.phase + std::to_string(batch.slots.size());
        }
        return text;
    }

    std::vector<Batch> batches;

private:
    void record(char phase, const std::vector<Touch*>& touches)
    {
        Batch batch{phase, {}, {}};
        for (Touch* touch : touches)
        {
            batch.slots.push_back(touch->getId());
            batch.points.push_back(touch->getLocationInView());
        }
        batches.push_back(batch);
    }
};

} // namespace e2d::test
