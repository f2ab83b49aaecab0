#pragma once

#include "common/CommonDefines.h"
#include "common/layer/CLytLayer.h"
#include "common/tutorial/CTutorialText.h"
#include "common/window/CWindowBase.h"
#include "data/CDatabaseFood.h"
#include "extension/Control.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CBaseScene;
class CCookMenuLayer;
class CFoodButton;
namespace e2d {
class Label;
class Sprite;
namespace extension {
class ControlButton;
class ScrollView;
} // namespace extension
} // namespace e2d

// The game's one dish list: a window opened for one of seven purposes with a shop category. It
// holds the layer of "CCookMenuLayer"; the detail, hint and shop select windows it opens are its
// children and go with it.
class CCookMenu : public CWindowBase
{
public:
    // Why the menu is opened.
    enum class Kind : unsigned
    {
        Cook = 1,
        Sell = 2,
        Develop = 3,
        Eat = 4,
        Take = 5,
        Give = 6,
        Book = 7,
    };

    // Autoreleased; null on failure.
    static CCookMenu* create();
    bool init() override;
    void onEnter() override;
    // The list (its rows, or the no-food text in their place) under any window above the menu (a
    // message beside it, a window it opens): a panel would leave the rows round it peeking out.
    NodesUnderWindows getNodesWindowsWouldHide() override;

    void setOwnerScene(CBaseScene* scene) { ownerScene_ = scene; }
    CBaseScene* getOwnerScene() const { return ownerScene_; }
    // A category of 0 stands for the first shop (bread).
    void setup(Kind kind, ShopCategory category);
    void show();

    // Runs with the chosen dish for the kinds that return one (Sell, Take, Give); the menu
    // closes right after.
    void setSelectCallback(std::function<void(const CFoodData&)> callback) { selectCallback_ = std::move(callback); }
    // Runs once the menu has finished closing.
    void setCloseCallback(std::function<void()> callback) { closeCallback_ = std::move(callback); }
    // True when it started a tutorial.
    bool checkTutorial();

    // The body of a food button was tapped.
    void onFoodSelected(const CFoodData& dish);
    // An obtained dish was selected: its detail window.
    void onAllOpenFoodSelected(const CFoodData& dish);
    void onDevelopmentButtonPushed();
    // The action label of a food button was tapped.
    void onFoodActionSelected(const CFoodData& dish);
    void eatFood(const CFoodData& dish);
    // Serves count of the dish for an order as eating does (a rainbow dish from its stock, any
    // other from its ingredients), then hands it to the selection callback and closes.
    void giveFood(const CFoodData& dish, std::uint32_t count);
    // With the click sound, once the menu has slid in; nothing before.
    void close();
    // Runs the close callback; the layer calls it as the menu leaves.
    void runCloseCallback();

    e2d::extension::ControlButton* closeControl() const override;
    void onTapOutside() override;

    Kind getKind() const { return kind_; }
    ShopCategory getCategory() const;
    // True from the end of the slide-in until a dismiss starts.
    bool isShown() const;
    bool needsRefresh() const { return refresh_; }
    CCookMenuLayer* getLayer() const { return mpLayer; }

private:
    CCookMenu() = default;

    void pushDevelopment(ShopCategory category, const CFoodData& dish);
    void selectAndDismiss(const CFoodData& dish);
    // Adds window over the menu: its own close button stands where the menu's does, which waits out
    // of sight meanwhile (one close button at a time).
    void openOver(CWindowBase* window);

    CBaseScene* ownerScene_ = nullptr; // not retained
    CCookMenuLayer* mpLayer = nullptr; // a child
    Kind kind_ = Kind::Cook;
    bool refresh_ = false;
    std::function<void(const CFoodData&)> selectCallback_;
    std::function<void()> closeCallback_;
};

// The cook menu's layer: the panel with the category row (shop buttons and the marker), the sort
// row (or taste filters in kind Take), the chef-point panel, the scrolling grid of food buttons
// three to a row, and the development and close buttons. It slides in from below.
class CCookMenuLayer : public CLytLayer<CCookMenuLayer>
{
public:
    enum class Sort : unsigned
    {
        Sales = 1,
        Number = 2,
        Price = 3,
        Count = 4,
        Rank = 5,
        Bonus = 6,
    };
    static constexpr float kRowHeight = 280.0f;
    static constexpr float kColumnWidth = 180.0f;

    static const CLytBindings<CCookMenuLayer>& lytBindings();
    void onNodeLoaded(e2d::Node* node, layoutreader::NodeLoader* loader) override;

    // The default sort of each kind (1 for an unknown one).
    static Sort defaultSort(CCookMenu::Kind kind);
    // The dishes of the category with the taste (0: any), grouped by book state as the kind
    // lists them (obtained, hint opened, developable, locked), each group in the sort's order.
    static std::vector<CFoodData> getFoodData(CCookMenu::Kind kind, ShopCategory category, CFoodData::Taste taste,
                                              Sort sort);
    static std::string getSortButtonText(unsigned index, CCookMenu::Kind kind);
    // The list with the dishes of shown (ids, in the order on screen) in that order, the others
    // after them in the list's own order.
    static std::vector<CFoodData> keepShownOrder(const std::vector<std::uint32_t>& shown, std::vector<CFoodData> list);

    void setup(CCookMenu::Kind kind, Sort sort);
    // Rebuilds the grid for the category; keepOffset leaves the scroll position as it is.
    void updateContent(ShopCategory category, bool keepOffset);
    void setupButtons(ShopCategory category, CFoodData::Taste taste, Sort sort);
    void show();
    void dismiss(bool animated);
    void tutorialControl(CTutorialText::Tutorial tutorial, CBaseScene* scene);

    void onCategoryButtonPushed(e2d::Ref* sender, e2d::extension::Control::EventType event);
    void onSortButtonPushed(e2d::Ref* sender, e2d::extension::Control::EventType event);
    void onDevelopmentButtonPushed(e2d::Ref* sender, e2d::extension::Control::EventType event);
    void onCloseButtonPushed(e2d::Ref* sender, e2d::extension::Control::EventType event);
    // A dish card, or its action, released on.
    void onFoodButtonPushed(e2d::Ref* sender, e2d::extension::Control::EventType event);
    void onFoodActionPushed(e2d::Ref* sender, e2d::extension::Control::EventType event);

    bool isShown() const { return shown_; }
    ShopCategory getCategory() const { return category_; }
    Sort getSort() const { return sort_; }
    CFoodData::Taste getTaste() const { return taste_; }
    CCookMenu::Kind getKind() const { return kind_; }
    // The food buttons of the grid, in list order.
    std::vector<CFoodButton*> getFoodButtons() const;
    e2d::extension::ScrollView* getScrollView() const { return mpScrollView; }
    e2d::Node* getWindowLayer() const { return mpWindowLayer; }
    e2d::Sprite* getWindowSprite() const { return mpWindow; }
    e2d::Node* getCategoryNode() const { return mpCategoryNode; }
    e2d::Node* getSortNode() const { return mpSortNode; }
    e2d::Node* getCpNode() const { return mpCpNode; }
    e2d::Label* getNoFoodLabel() const { return mpNoFoodLabel; }
    e2d::extension::ControlButton* getDevelopmentButton() const { return mpDevelopmentButton; }
    e2d::extension::ControlButton* getCloseButton() const { return mpCloseButton; }

private:
    CCookMenu* ownerMenu() const;

    e2d::Node* mpWindowLayer = nullptr;
    e2d::Sprite* mpWindow = nullptr;
    e2d::Node* mpCategoryNode = nullptr;
    e2d::Node* mpSortNode = nullptr;
    e2d::Node* mpCpNode = nullptr;
    e2d::Label* mpNoFoodLabel = nullptr;
    e2d::extension::ControlButton* mpDevelopmentButton = nullptr;
    e2d::extension::ControlButton* mpCloseButton = nullptr;
    e2d::extension::ScrollView* mpScrollView = nullptr; // a child of the panel
    bool shown_ = false;
    bool sliding_ = false;
    ShopCategory category_ = 1;
    Sort sort_ = Sort::Sales;
    CFoodData::Taste taste_ = CFoodData::kTasteNone;
    CCookMenu::Kind kind_ = CCookMenu::Kind::Cook;
    std::vector<std::uint32_t> shownOrder_; // the ids of the grid's dishes, in order
};
