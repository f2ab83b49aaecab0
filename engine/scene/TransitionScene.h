#pragma once

#include "scene/Scene.h"

// A scene that shows the change from one scene to the next; while it runs it takes over the exit
// and enter calls of the two scenes it joins, so the Director does not send them at the switch.
// TODO: the incoming and outgoing scenes, the duration and the finish of a transition.

namespace e2d {

class TransitionScene : public Scene
{
protected:
    TransitionScene() = default;
};

} // namespace e2d
