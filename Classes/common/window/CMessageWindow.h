#pragma once

#include "common/window/CWindowBase.h"
#include "core/Color.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CMessageWindowLayer;

// The game's modal message box: a title, pages of text with colour marks, a closing button and
// optionally a second one, popped in over the running scene. After the last page a tap outside the
// panel closes it as the closing button does. Holds its layer as a child.
class CMessageWindow : public CWindowBase
{
public:
    // Autoreleased; null on failure (the layout cannot be loaded).
    static CMessageWindow* create() { return create(false); }
    // A new window added to the running game scene (under its cockpit's window node when it has
    // a cockpit); not yet shown.
    static CMessageWindow* createInRunningScene() { return createInRunningScene(false); }
    // As createInRunningScene, for a tutorial's text: it speaks of the screen, which stays in sight
    // round it (CWindowBase.h).
    static CMessageWindow* createTutorialText() { return createInRunningScene(true); }
    // A one-page window with the button "OK" in the running scene, shown animated; onClose (may be
    // empty) runs when it closes.
    static void showMessage(const std::string& title, const std::string& text);
    static void showMessageWithCallback(const std::string& title, const std::string& text,
                                        std::function<void()> onClose);

    bool init() override;

    void setupPages(const std::string& title, const std::vector<std::string>& pages, const std::string& buttonTitle,
                    std::function<void()> onCancel);
    void setup(const std::string& title, const std::string& text, const std::string& buttonTitle,
               std::function<void()> onCancel);
    // A second button beside the closing one; its push runs onAdded and closes the window.
    void addButton(const std::string& title, std::function<void()> onAdded);
    void addActionButton(const std::string& title, std::function<void()> onAction) { addButton(title, onAction); }
    void setTitleColor(const e2d::Color3B& colour);
    // Tints the title's banner, for a title colour that would not read on the orange one.
    void setTitleBannerColor(const e2d::Color3B& tint);
    // The banner behind the title (tagged in the layout); null when the layout has none.
    e2d::Node* getTitleBanner() const;
    // A window set up without pages shows one empty page, so it can still be closed.
    void show(bool animated);
    // Close the window as its buttons do, once: the callback (when set) runs first, then the panel
    // shrinks and the window goes. They act at once, also during the pop-in; the layer's buttons
    // and the outside tap call them only while input is enabled.
    void onCancelButtonPushed();
    void onActionButtonPushed();

    e2d::extension::ControlButton* closeControl() const override;
    // After the last page a tap outside the panel closes the window.
    void onTapOutside() override;

    const std::string& getTitle() const { return title_; }
    const std::vector<std::string>& getPages() const { return pages_; }
    // The number of pages shown so far.
    std::uint32_t getPageIndex() const { return pageIndex_; }
    const std::string& getButtonTitle() const { return buttonTitle_; }
    // Empty when the window has no second button.
    const std::string& getActionButtonTitle() const { return actionTitle_; }
    bool hasAddedButton() const { return static_cast<bool>(onAdded_); }
    bool isShown() const { return shown_; }
    CMessageWindowLayer* getLayer() const { return layer_; }

    // Every window is handed to observer when it is shown (tests follow the windows the game
    // opens); an empty function removes it.
    static void setShowObserver(std::function<void(CMessageWindow*)> observer);

private:
    friend class CMessageWindowLayer;

    explicit CMessageWindow(bool speaksOfScreen) : CWindowBase(Cover::Panel, speaksOfScreen) {}
    static CMessageWindow* create(bool speaksOfScreen);
    static CMessageWindow* createInRunningScene(bool speaksOfScreen);

    // Runs the chosen callback and dismisses the window, once.
    void close(bool added);

    CMessageWindowLayer* layer_ = nullptr; // a child
    std::string title_;
    std::vector<std::string> pages_;
    std::uint32_t pageIndex_ = 0;
    std::string buttonTitle_;
    std::function<void()> onCancel_;
    std::string actionTitle_;
    std::function<void()> onAdded_;
    bool shown_ = false;
};
