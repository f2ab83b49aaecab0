#pragma once

#include "common/layer/CCustomLoaders.h"

namespace e2d {
class Node;
namespace extension {
class ControlButton;
}
} // namespace e2d

class CBaseScene;

// Pieces the quest road's windows share.

// Touches inside the panel stop at the layer; others go on to the window, which may close.
void takePanelTouches(e2d::Node* layer, e2d::Node* panel);
// The close button slides in from the left edge (and back out when the window closes).
void slideInButton(e2d::extension::ControlButton* button);
void slideOutButton(e2d::extension::ControlButton* button);
// The node a scene's windows go under: its cockpit's window node, else the scene itself.
e2d::Node* windowParentOf(CBaseScene* scene);
// The same for the running scene; null when no game scene runs.
e2d::Node* runningWindowParent();
