#pragma once

#include "scene/Node.h"
#include "data/CDatabaseEvent.h"

#include <functional>
#include <vector>

// The node that plays one event script over the running scene.
// TODO: the script interpreter and the stage; until they are built a script ends as soon as
// it is played.
class CEventScreen : public e2d::Node
{
public:
    // Autoreleased; null on failure.
    static CEventScreen* create();

    // Copies the command rows of the script to play.
    void setEventData(const std::vector<CEventData>& rows) { rows_ = rows; }
    const std::vector<CEventData>& getEventData() const { return rows_; }
    // Starts the script; onFinished runs once, when the script has ended.
    void play(std::function<void()> onFinished);

    // When set, play fades the stage in before the first command.
    bool isFadeIn = false;

private:
    std::vector<CEventData> rows_;
};
