#pragma once

#include "core/Color.h"
#include "core/Map.h"
#include "extension/Control.h"
#include "math/Size.h"
#include "math/Vec2.h"
#include "ui/Scale9Sprite.h"

#include <optional>
#include <string>
#include <unordered_map>

namespace e2d {
class SpriteFrame;
} // namespace e2d

namespace e2d::extension {

// The push button: one title label and one nine-slice background per state, a state without an
// entry falling back to NORMAL's. It sizes itself around its title (plus margins) unless given a
// preferred size, and zooms a little while held. Retains the labels and backgrounds of its tables
// (each also a child) and the pair shown now.
class ControlButton : public Control
{
public:
    // The tag of the zoom action (3435855873 as a signed 32-bit value).
    static constexpr int kZoomActionTag = -859111423;

    static ControlButton* create();
    static ControlButton* create(const std::string& title, const std::string& fontName, float fontSize);

    ~ControlButton() override;

    void setOpacity(uint8_t opacity) override;
    void updateDisplayedOpacity(uint8_t parentOpacity) override;
    void setColor(const Color3B& color) override;
    void updateDisplayedColor(const Color3B& parentColor) override;
    bool init() override;
    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;
    void setEnabled(bool enabled) override;
    void setSelected(bool selected) override;
    void setHighlighted(bool highlighted) override;
    // Shows the current state's title and background and sizes the button around them.
    void needsLayout() override;

    virtual std::string getTitleForState(State state) const;
    // "" removes the state's own title, so it falls back to NORMAL's.
    virtual void setTitleForState(const std::string& title, State state);
    virtual Color3B getTitleColorForState(State state) const;
    virtual void setTitleColorForState(const Color3B& color, State state);
    // The title colours as the button's layout left them, kept by its loader once the properties
    // are read (none for a button made in code): an owner that retints a state's title for a
    // while gives it back with restoreLayoutTitleColorForState.
    void keepLayoutTitleColors() { layoutTitleColors_ = titleColorDispatchTable_; }
    // The state's colour as the layout left it (falling back to NORMAL's, as the table does); a
    // button made in code answers its current colour for the state.
    Color3B getLayoutTitleColorForState(State state) const;
    void restoreLayoutTitleColorForState(State state);
    virtual Node* getTitleLabelForState(State state) const;
    // The label must also be a LabelProtocol; it becomes a hidden child at z-order 1.
    virtual void setTitleLabelForState(Node* label, State state);
    virtual void setTitleTTFForState(const std::string& fontName, State state);
    virtual std::string getTitleTTFForState(State state) const;
    virtual void setTitleTTFSizeForState(float size, State state);
    virtual float getTitleTTFSizeForState(State state) const;
    virtual void setTitleBMFontForState(const std::string& fntFile, State state);
    virtual std::string getTitleBMFontForState(State state) const;
    virtual ui::Scale9Sprite* getBackgroundSpriteForState(State state) const;
    virtual void setBackgroundSpriteForState(ui::Scale9Sprite* sprite, State state);
    virtual void setBackgroundSpriteFrameForState(SpriteFrame* spriteFrame, State state);
    virtual void setMargins(int horizontal, int vertical);
    virtual bool initWithLabelAndBackgroundSprite(Node* label, ui::Scale9Sprite* sprite);
    virtual bool initWithBackgroundSprite(ui::Scale9Sprite* sprite);
    virtual bool initWithTitleAndFontNameAndFontSize(const std::string& title, const std::string& fontName,
                                                     float fontSize);
    virtual Color3B getCurrentTitleColor() const { return currentTitleColor_; }
    virtual Node* getTitleLabel() const { return titleLabel_; }
    virtual void setTitleLabel(Node* label);
    virtual ui::Scale9Sprite* getBackgroundSprite() const { return backgroundSprite_; }
    virtual void setBackgroundSprite(ui::Scale9Sprite* sprite);
    virtual Size getPreferredSize() const { return preferredSize_; }
    // (0, 0) sizes the background to the title plus margins.
    virtual void setPreferredSize(const Size& size);
    virtual bool getZoomOnTouchDown() const { return zoomOnTouchDown_; }
    virtual void setZoomOnTouchDown(bool zoom) { zoomOnTouchDown_ = zoom; }
    virtual float getScaleRatio() const { return scaleRatio_; }
    virtual void setScaleRatio(float ratio) { scaleRatio_ = ratio; }
    virtual Vec2 getLabelAnchorPoint() const { return labelAnchorPoint_; }
    virtual void setLabelAnchorPoint(const Vec2& anchorPoint);
    virtual int getVerticalMargin() const { return marginV_; }
    virtual int getHorizontalMargin() const { return marginH_; }

    bool isPushed() const { return pushed_; }
    const std::string& getCurrentTitle() const { return currentTitle_; }

protected:
    ControlButton() = default;

private:
    // A disabled button that loses its touch keeps showing DISABLED.
    void unhighlightKeepingDisabled();

    bool pushed_ = false;
    bool parentInited_ = false;
    bool adjustBackgroundImage_ = false;
    std::string currentTitle_;
    Color3B currentTitleColor_ = Color3B::WHITE;
    Node* titleLabel_ = nullptr;                   // retained
    ui::Scale9Sprite* backgroundSprite_ = nullptr; // retained
    Size preferredSize_;
    bool zoomOnTouchDown_ = false;
    float scaleRatio_ = 0.0f;
    Vec2 labelAnchorPoint_;
    std::unordered_map<int, std::string> titleDispatchTable_;
    std::unordered_map<int, Color3B> titleColorDispatchTable_;
    std::optional<std::unordered_map<int, Color3B>> layoutTitleColors_;
    Map<int, Node*> titleLabelDispatchTable_;                   // retained
    Map<int, ui::Scale9Sprite*> backgroundSpriteDispatchTable_; // retained
    int marginV_ = 2;
    int marginH_ = 8;
};

} // namespace e2d::extension
