#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The fixed table of the tutorial steps: which event script a step plays and the text of its
// message window. Holds no state.
class CTutorialText
{
public:
    // A tutorial step, 1 to 36; the user save part keeps one shown flag per step.
    using Tutorial = std::uint32_t;

    struct Text
    {
        bool hasText = false;
        std::string title;
        // Pages with "<c>" colour marks.
        std::vector<std::string> pages;
    };

    // 800 + the step, the number of its event script, or 0 for a step without a script.
    static std::uint32_t getEventId(Tutorial tutorial);
    static Text getText(Tutorial tutorial);
};
