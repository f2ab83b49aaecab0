#pragma once

#include "common/tutorial/CTutorialText.h"
#include "common/window/CWindowBase.h"
#include "common/window/CWindowLayer.h"
#include "data/CDatabaseFood.h"
#include "extension/Control.h"

#include <functional>
#include <map>
#include <string>

class CFoodDetailWindow;
namespace e2d {
class Label;
class Sprite;
namespace extension {
class ControlButton;
}
} // namespace e2d

// The detail window's layer, from the layout "CFoodDetailWindow": number, name, rarity, picture
// and count of one obtained dish, four pages (recipe, text, tastes, sales information) behind
// invisible tabs, the action button and the share and close buttons. Pages are filled on first
// view after each setup.
class CFoodDetailWindowLayer : public CWindowLayer<CFoodDetailWindowLayer>
{
public:
    enum class ButtonKind : unsigned
    {
        None = 0,
        Make = 1,
        Sell = 2,
        Eat = 3,
        Take = 4,
        Give = 5,
    };
    enum class Page : unsigned
    {
        Recipe = 1,
        Text = 2,
        Taste = 3,
        Info = 4,
    };

    static const CLytBindings<CFoodDetailWindowLayer>& lytBindings();
    void onNodeLoaded(e2d::Node* node, layoutreader::NodeLoader* loader) override;

    static std::string getButtonTitle(ButtonKind kind);
    // The page a window kind opens first.
    static Page firstPage(unsigned kind);

    void setup(const CFoodData& dish, unsigned kind);
    void changePage(const CFoodData& dish, Page page);
    void setupPage(Page page);
    // Pops the panel in (nothing when already open or opening).
    void show();
    void showButton();
    void dismiss();
    void tutorialControl(CTutorialText::Tutorial tutorial);

    void onPageButtonPushed(e2d::Ref* sender, e2d::extension::Control::EventType event);
    void onActionButton1Pushed(e2d::Ref* sender, e2d::extension::Control::EventType event);
    void onActionButton2Pushed(e2d::Ref* sender, e2d::extension::Control::EventType event);
    void onTwitterButtonPushed(e2d::Ref* sender, e2d::extension::Control::EventType event);
    void onCloseButtonPushed(e2d::Ref* sender, e2d::extension::Control::EventType event);

    // How often each page has been filled since the last setup.
    int getFillCount(Page page) const;
    Page getShownPage() const { return page_; }
    unsigned getKind() const { return kind_; }
    e2d::Label* getNoLabel() const { return mpNoLabel; }
    e2d::Label* getNameLabel() const { return mpNameLabel; }
    e2d::Node* getRareNode() const { return mpRareNode; }
    e2d::Sprite* getIcon() const { return mpIcon; }
    e2d::Label* getStockLabel() const { return mpStockLabel; }
    e2d::Node* getPageNode() const { return mpPageNode; }
    e2d::Node* getPageButtonNode() const { return mpPageButtonNode; }
    e2d::extension::ControlButton* getActionButton1() const { return mpActionButton1; }
    e2d::extension::ControlButton* getActionButton2() const { return mpActionButton2; }
    e2d::extension::ControlButton* getTwitterButton() const { return mpTwitterButton; }
    e2d::extension::ControlButton* getCloseButton() const { return mpCloseButton; }

protected:
    void onOpened() override;

private:
    friend class CFoodDetailWindow;

    CFoodDetailWindow* ownerWindow() const;
    void setupRecipe(e2d::Node* page);
    void setupText(e2d::Node* page);
    void setupTaste(e2d::Node* page);
    void setupInfo(e2d::Node* page);

    e2d::Label* mpNoLabel = nullptr;
    e2d::Label* mpNameLabel = nullptr;
    e2d::Node* mpRareNode = nullptr;
    e2d::Sprite* mpIcon = nullptr;
    e2d::Label* mpStockLabel = nullptr;
    e2d::Node* mpPageNode = nullptr;
    e2d::Node* mpPageButtonNode = nullptr;
    e2d::extension::ControlButton* mpActionButton1 = nullptr;
    e2d::extension::ControlButton* mpActionButton2 = nullptr;
    e2d::extension::ControlButton* mpTwitterButton = nullptr;
    e2d::extension::ControlButton* mpCloseButton = nullptr;
    float closeButtonX_ = 0.0f;
    CFoodData dish_;
    unsigned kind_ = 0;
    Page page_ = Page::Recipe;
    std::map<Page, int> filled_;
    bool opening_ = false;
    bool opened_ = false;
};

// One obtained dish in detail, opened by the cook menu as its own child with one action callback
// of its kind. A touch outside the panel closes it once the opening tutorial is completed.
class CFoodDetailWindow : public CWindowBase
{
public:
    enum class Kind : unsigned
    {
        Cook = 1,
        Sell = 2,
        Eat = 3,
        Take = 4,
        Give = 5,
        Book = 6,
    };

    static CFoodDetailWindow* create();
    bool init() override;

    // May be called again on a shown window to refresh it.
    void setup(const CFoodData& dish, Kind kind);
    void show();
    void close();
    void onWindowShown();
    void onTwitterButtonPushed();
    // Runs the callback of the button kind (the click first).
    void runButtonAction(CFoodDetailWindowLayer::ButtonKind kind);

    e2d::extension::ControlButton* closeControl() const override { return mpLayer->getCloseButton(); }
    void onTapOutside() override;

    void setMakeCallback(std::function<void()> callback) { makeCallback_ = std::move(callback); }
    void setSellCallback(std::function<void()> callback) { sellCallback_ = std::move(callback); }
    void setEatCallback(std::function<void()> callback) { eatCallback_ = std::move(callback); }
    void setTakeCallback(std::function<void()> callback) { takeCallback_ = std::move(callback); }
    void setGiveCallback(std::function<void()> callback) { giveCallback_ = std::move(callback); }
    void setCloseCallback(std::function<void()> callback) { closeCallback_ = std::move(callback); }

    const CFoodData& getFoodData() const { return dish_; }
    CFoodDetailWindowLayer* getLayer() const { return mpLayer; }

private:
    CFoodDetailWindow() = default;

    CFoodDetailWindowLayer* mpLayer = nullptr; // a child
    CFoodData dish_;
    std::function<void()> makeCallback_;
    std::function<void()> sellCallback_;
    std::function<void()> eatCallback_;
    std::function<void()> takeCallback_;
    std::function<void()> giveCallback_;
    std::function<void()> closeCallback_;
};
