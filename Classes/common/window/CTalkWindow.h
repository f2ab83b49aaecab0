#pragma once

#include "common/window/CWindowBase.h"
#include "library/CTimer.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class CTalkWindowLayer;

// A short conversation: messages with a speaker name and a text typed out one UTF-16 unit at a
// time, advanced by taps; after the last message the panel shrinks, onFinish runs and the window
// goes, showing what it hid (an owner's setVisible in onFinish keeps its wish: CWindowBase.h). A
// picture over the whole screen. Holds its layer as a child. Taps reach it through the layer's next
// button only.
class CTalkWindow : public CWindowBase
{
public:
    struct MessageUnit
    {
        MessageUnit(std::string name, std::string text, std::function<void()> onShow)
            : name(std::move(name)), text(std::move(text)), onShow(std::move(onShow))
        {
        }
        std::string name;
        // May hold "<c>" colour marks and "<username>".
        std::string text;
        // Runs when the message starts; may be empty.
        std::function<void()> onShow;
    };

    enum State : int
    {
        kStateIdle = 0,
        kStateCharacterMoving = 1,
        kStateTyping = 2,
        kStateComplete = 3,
    };

    // Autoreleased; null on failure (the layout cannot be loaded). An event's talk speaks of the
    // screen it plays over, which stays in sight round it (CWindowBase.h).
    static CTalkWindow* create(bool speaksOfScreen = false);
    // A new window in the running scene, above everything but the event screen; not yet shown.
    static CTalkWindow* createInRunningScene();

    bool init() override;
    // The typewriter; runs only while typing.
    void update(float dt) override;

    // Copies the units with every "<username>" of their texts replaced by the player's name, and
    // starts over. A character id other than 0 shows no picture (none exists).
    void setup(std::uint32_t characterId, const std::vector<MessageUnit>& units, std::function<void()> onFinish);
    void setupMessage(std::uint32_t characterId, const MessageUnit& unit, std::function<void()> onFinish);
    void setFadeVisible(bool visible);
    void show(bool animated);
    // Dismisses the window unless canClose is set and refuses.
    void close(bool animated);

    // Asked before every close; false keeps the window open (state 0, last message shown).
    std::function<bool()> canClose;

    int getState() const { return state_; }
    std::uint32_t getShownCount() const { return shownCount_; }
    std::uint32_t getUnitIndex() const { return unitIndex_; }
    const std::vector<MessageUnit>& getUnits() const { return units_; }
    CTalkWindowLayer* getLayer() const { return layer_; }

private:
    friend class CTalkWindowLayer;

    explicit CTalkWindow(bool speaksOfScreen) : CWindowBase(Cover::WholeScreen, speaksOfScreen) {}

    // Starts message unitIndex; closes the window when there is none.
    void showNextMessage();
    // The tap on the next button (input already checked by the layer).
    void onNextPushed();
    // The end of the closing animation.
    void finish();

    CTalkWindowLayer* layer_ = nullptr; // a child
    std::vector<MessageUnit> units_;
    std::uint32_t unitIndex_ = 0;
    std::function<void()> onFinish_;
    int state_ = kStateIdle;
    std::uint32_t shownCount_ = 0;
    CTimer typeTimer_;
    std::uint32_t characterId_ = 0;
    bool closing_ = false;
};
