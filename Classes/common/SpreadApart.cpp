#include "common/SpreadApart.h"

#include "scene/Node.h"

#include <algorithm>

#include <utility>
#include <vector>

void spreadApart(const e2d::Vector<e2d::Node*>& nodes, const std::function<e2d::Rect(const e2d::Node*)>& boxOf)
{
    // Where a crowd brings two labels together, the higher one steps up until it stands clear,
    // so every one reads whole; the lowest stays where its owner put it.
    std::vector<std::pair<e2d::Node*, e2d::Rect>> shown;
    for (e2d::Node* node : nodes)
    {
        const e2d::Rect box = boxOf(node);
        if (node->isVisible() && box.size.width > 0.0f && box.size.height > 0.0f)
        {
            shown.emplace_back(node, box);
        }
    }
    std::stable_sort(shown.begin(), shown.end(),
                     [](const auto& a, const auto& b) { return a.second.getMinY() < b.second.getMinY(); });
    std::vector<e2d::Rect> placed;
    for (auto& [node, box] : shown)
    {
        float lift = 0.0f;
        for (bool moved = true; moved;)
        {
            moved = false;
            for (const e2d::Rect& other : placed)
            {
                if (box.intersectsRect(other))
                {
                    const float step = other.getMaxY() - box.getMinY() + 1.0f;
                    box.origin.y += step;
                    lift += step;
                    moved = true;
                }
            }
        }
        if (lift > 0.0f)
        {
            node->setPositionY(node->getPositionY() + lift);
        }
        placed.push_back(box);
    }
}
