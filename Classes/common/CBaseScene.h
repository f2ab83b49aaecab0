#pragma once

#include "core/Ref.h"

#include <utility>
#include <vector>

// Base of every game scene.
// TODO: derive the engine's scene, with the cockpit, banner, frame, scene changes and tutorial
// arrow, once the scene graph is built; until then a scene only keeps what is added to it.
class CBaseScene : public e2d::Ref
{
public:
    CBaseScene() = default;
    ~CBaseScene() override;

    // The running scene as a game scene, or null.
    static CBaseScene* getRunningBaseScene();
    // Until the Director runs scenes: the scene reported as running (not retained); null for none.
    static void setRunningBaseScene(CBaseScene* scene);

    // Retains child; a higher z-order lies above lower ones.
    void addChild(e2d::Ref* child, int localZOrder);
    // The children with their z-orders, in the order they were added.
    const std::vector<std::pair<e2d::Ref*, int>>& getChildrenWithOrder() const { return children_; }

private:
    std::vector<std::pair<e2d::Ref*, int>> children_; // retained
};
