#pragma once

#include "common/CommonDefines.h"
#include "common/window/CWindowBase.h"
#include "data/CDatabaseTalk.h"
#include "extension/Control.h"
#include "extension/TableView.h"
#include "scenes/shop/CShopWindowLayer.h"

#include <cstdint>
#include <functional>
#include <vector>

class CTalkListCell;
class CTalkListWindow;

// The talk list window's layer, from the layout "CTalkListWindow": the talks of one shop in a
// table, and a status text in place of an empty list.
class CTalkListWindowLayer : public CShopListWindowLayer<CTalkListWindowLayer, CTalkListWindow, CTalkListCell>
{
public:
    static const CLytBindings<CTalkListWindowLayer>& lytBindings();

    // Kind 0 lists the talks to hold now, kind 1 those already played; other kinds list nothing.
    void setup(std::uint32_t kind, ShopCategory shop);
    void setupShop(ShopCategory shop);
    void setupChefNote(ShopCategory shop);

    e2d::extension::TableViewCell* tableCellAtIndex(e2d::extension::TableView* table, std::int64_t index) override;
    std::int64_t numberOfCellsInTableView(e2d::extension::TableView* table) override;
    void tableCellTouched(e2d::extension::TableView* table, e2d::extension::TableViewCell* cell) override;

    const std::vector<CTalkData>& getTalks() const { return talks_; }

protected:
    void onDismissed() override;

private:
    std::vector<CTalkData> talks_;
    std::uint32_t kind_ = 0;
};

// The talks of one chef: from the shop, those to hold now (the choice is handed to the selection
// callback, then the window closes); from the chef scene, those already played, for replay.
class CTalkListWindow : public CListWindowBase<CTalkListWindowLayer>
{
public:
    enum class Kind : std::uint32_t
    {
        Shop = 0,
        ChefNote = 1,
    };

    static CTalkListWindow* create();
    bool init() override;

    void setup(Kind kind, ShopCategory shop);
    void setSelectCallback(std::function<void(const CTalkData&)> callback) { selectCallback_ = std::move(callback); }
    // Runs once the window has finished closing.
    void setCloseCallback(std::function<void()> callback) { closeCallback_ = std::move(callback); }
    // The click, the selection callback with the talk, then the closing.
    void onTalkSelected(const CTalkData& talk);
    void onDismissed();

private:
    CTalkListWindow() = default;

    std::function<void(const CTalkData&)> selectCallback_;
    std::function<void()> closeCallback_;
};
