#pragma once

#include "common/layer/CLytLayer.h"
#include "common/window/CWindowBase.h"

#include <functional>
#include <string>
#include <utility>

class COpeningLetter;
namespace e2d {
class Label;
class Layer;
} // namespace e2d

// The letter's layer, from the layout "COpeningLetter": the panel with its eight lines (labels
// tagged 0 to 7, three pages of 3, 2 and 3), the signature and the prompt to tap. Lines fade in one
// by one; a tap on the panel while the prompt pulses turns the page, and after the last page the
// player signs with the name entry window.
class COpeningLetterLayer : public CLytLayer<COpeningLetterLayer>
{
public:
    static constexpr float kLineHeight = 38.0f;
    static constexpr float kSlideSeconds = 0.2f;
    static constexpr float kFadeSeconds = 0.5f;
    static constexpr float kLinePauseSeconds = 1.0f;
    static constexpr float kPromptDelaySeconds = 1.0f;
    static constexpr float kPulseSeconds = 1.0f;

    static const CLytBindings<COpeningLetterLayer>& lytBindings();
    void onNodeLoaded(e2d::Node* node, layoutreader::NodeLoader* loader) override;

    // The label tags of each page.
    static const std::vector<std::vector<int>>& pages();

    void show();
    void dismiss();
    void nextLabel();
    void showNext();
    // A tap on the panel; does something only while the prompt waits for it.
    void onTouched();
    void nextPage();
    void showName();

    bool isShown() const { return shown_; }
    bool isWaitingForTap() const { return waitingForTap_; }
    unsigned getPageIndex() const { return pageIndex_; }
    unsigned getLabelIndex() const { return labelIndex_; }
    e2d::Layer* getWindowLayer() const { return mpWindowLayer; }
    e2d::Label* getLine(int tag) const;
    e2d::Label* getNameLabel() const { return mpNameLabel; }
    e2d::Label* getNextLabel() const { return mpNextLabel; }

private:
    COpeningLetter* letter() const;

    e2d::Layer* mpWindowLayer = nullptr;
    e2d::Label* mpNameLabel = nullptr;
    e2d::Label* mpNextLabel = nullptr;
    bool shown_ = false;
    unsigned labelIndex_ = 0;
    unsigned pageIndex_ = 0;
    bool waitingForTap_ = false;
};

// The letter of the opening that the player signs with their name. It lies over the event screen,
// swallows every touch and, once signed, runs its close callback once and slides away. Holds its
// layer as a child.
class COpeningLetter : public CWindowBase
{
public:
    static constexpr float kShownDelaySeconds = 0.5f;

    // Autoreleased; null on failure (the layout cannot be loaded).
    static COpeningLetter* create();
    bool init() override;

    void setCallback(std::function<void()> callback) { callback_ = std::move(callback); }
    // Told each line the hero says over the letter (speaker, text) as it is shown, for the story's
    // message log.
    void setSpokenCallback(std::function<void(const std::string&, const std::string&)> spoken)
    {
        spoken_ = std::move(spoken);
    }
    void spoke(const std::string& name, const std::string& text) const
    {
        if (spoken_)
        {
            spoken_(name, text);
        }
    }
    void show();
    // After the slide-in: the first line follows.
    void onWindowShown();
    // Slides the letter out; the close callback runs once, at the first close.
    void close();

    COpeningLetterLayer* getLayer() const { return layer_; }

private:
    COpeningLetter() = default;

    COpeningLetterLayer* layer_ = nullptr; // a child
    std::function<void()> callback_;
    std::function<void(const std::string&, const std::string&)> spoken_;
};
