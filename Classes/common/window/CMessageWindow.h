#pragma once

#include "common/window/CWindowBase.h"

#include <functional>
#include <string>
#include <vector>

// The game's modal message box: a title, pages of text and a closing button.
// TODO: the layout-backed layer, the touch handling and the animations, once the layout reader
// is in; until then a window keeps what it was set up with and closes when its button is pushed.
class CMessageWindow : public CWindowBase
{
public:
    // Autoreleased; null on failure.
    static CMessageWindow* create();
    // A new window added to the running game scene (under its cockpit's window node when it has
    // a cockpit); not yet shown.
    static CMessageWindow* createInRunningScene();

    void setupPages(const std::string& title, const std::vector<std::string>& pages, const std::string& buttonTitle,
                    std::function<void()> onCancel);
    // A second button beside the closing one; its push runs onAction and closes the window.
    void addActionButton(const std::string& title, std::function<void()> onAction);
    void show(bool animated);
    // The closing button: runs the callback, when there is one, and closes the window.
    void onCancelButtonPushed();
    void onActionButtonPushed();

    const std::string& getTitle() const { return title_; }
    const std::vector<std::string>& getPages() const { return pages_; }
    const std::string& getButtonTitle() const { return buttonTitle_; }
    // Empty when the window has no action button.
    const std::string& getActionButtonTitle() const { return actionTitle_; }
    bool isShown() const { return shown_; }

    // Until windows are drawn: every window is handed to observer when it is shown; an empty
    // function removes it.
    static void setShowObserver(std::function<void(CMessageWindow*)> observer);

private:
    std::string title_;
    std::vector<std::string> pages_;
    std::string buttonTitle_;
    std::function<void()> onCancel_;
    std::string actionTitle_;
    std::function<void()> onAction_;
    bool shown_ = false;
};
