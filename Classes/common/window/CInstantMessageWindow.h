#pragma once

#include "library/TSingleton.h"
#include "scene/Node.h"

#include <string>

namespace e2d {
class Label;
namespace ui {
class Scale9Sprite;
}
} // namespace e2d

// The toast: a one-line strip that pops up for a while and goes away by itself, taking no input.
// One node serves every toast; an extra reference keeps it between its stays in a scene, and a new
// toast cuts the previous one off at once.
class CInstantMessageWindow : public e2d::Node, public TSingleton<CInstantMessageWindow>
{
public:
    // The one toast, initialised on first use; null when it cannot be made.
    static CInstantMessageWindow* getInstance();
    // Shows text at height y (0 or below: the screen height − 240) less the status bar's 100
    // points, for seconds.
    static void show(const std::string& text, float y, float seconds);
    // For tests only: takes the toast out of its scene and drops it.
    static void destroyInstanceForTest();

    bool init() override;

    e2d::ui::Scale9Sprite* getBackground() const { return mpBackground; }
    e2d::Label* getLabel() const { return mpLabel; }

private:
    friend class TSingleton<CInstantMessageWindow>;
    CInstantMessageWindow() = default;

    void showText(const std::string& text, float y, float seconds);

    e2d::ui::Scale9Sprite* mpBackground = nullptr; // a child
    e2d::Label* mpLabel = nullptr;                 // a child, replaced at every show
    bool initialised_ = false;
};
