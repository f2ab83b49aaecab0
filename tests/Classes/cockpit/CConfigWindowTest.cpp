/*
 * Checks the settings window: volume sliders, notification switches and the ways it closes. Each
 * test opens the window in the fixture's scene and works on its layer's controls, either directly
 * or by taps. Results are read from three places that have to agree: the control's look, the
 * stored CSavedataConfig, and the live sound or notification state. Values set before the window
 * opens show what opening it must leave alone.
 */
#include "cockpit/config/CConfigWindow.h"

#include "Classes/cockpit/CockpitWindowFixture.h"
#include "app/PlatformBridge.h"
#include "common/sound/CArborSound.h"
#include "data/CSavedataConfig.h"
#include "extension/ControlButton.h"
#include "extension/ControlSlider.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrameCache.h"
#include "ui/Scale9Sprite.h"

#include <gtest/gtest.h>

namespace {

class CConfigWindowTest : public CockpitWindowTest
{
protected:
    // Returns a window that the scene holds, still in its opening animation. ASSERT macros cannot
    // be used in a function that returns a value, so a failure is recorded here and the caller
    // asserts on the null pointer.
    CConfigWindow* open()
    {
        CConfigWindow* window = CConfigWindow::create();
        EXPECT_NE(window, nullptr);
        if (window == nullptr)
            return nullptr;
        scene_->addChild(window);
        window->show();
        return window;
    }
    static CSavedataConfig* config() { return CSavedataUtility::getSavedataConfig(); }
};

TEST_F(CConfigWindowTest, SlidersStartAtTheStoredVolumesWithoutCallingTheirHandlers)
{
    config()->setBgmVolume(0.2f);
    config()->setSeVolume(0.4f);
    // The live volumes differ from the stored 0.2 and 0.4 on purpose. If placing a slider at its
    // stored value ran its handler, 0.7 would be overwritten and the checks below would see it.
    CArborSound::getInstance()->setBgmVolume(0.7f);
    CArborSound::getInstance()->setSeVolume(0.7f);
    CConfigWindow* window = open();
    ASSERT_NE(window, nullptr);
    e2d::extension::ControlSlider* bgm = window->getLayer()->getBgmSlider();
    e2d::extension::ControlSlider* se = window->getLayer()->getSeSlider();
    ASSERT_NE(bgm, nullptr);
    ASSERT_NE(se, nullptr);
    EXPECT_EQ(bgm->getParent(), window->getLayer()->getWindowLayer());
    // The stored 0.2 on a slider from 0 to 1 puts the thumb a fifth of the way along the track,
    // within half a point.
    const float track = bgm->getBackgroundSprite()->getContentSize().width;
    EXPECT_NEAR(bgm->getThumbSprite()->getPositionX(), track / 5, 0.5f);
    EXPECT_FLOAT_EQ(CArborSound::getInstance()->getBgmVolume(), 0.7f) << "no handler ran";
    EXPECT_FLOAT_EQ(CArborSound::getInstance()->getSeVolume(), 0.7f);

    // The player drags the effects slider to its left end.
    se->setValue(0.0f);
    EXPECT_FLOAT_EQ(config()->getSeVolume(), 0.0f);
    EXPECT_FLOAT_EQ(CArborSound::getInstance()->getSeVolume(), 0.0f);
    bgm->setValue(1.0f);
    EXPECT_FLOAT_EQ(config()->getBgmVolume(), 1.0f);
    EXPECT_FLOAT_EQ(CArborSound::getInstance()->getBgmVolume(), 1.0f);
}

TEST_F(CConfigWindowTest, SwitchesFlipTheirSettingAndTitleAndRegisterForNotifications)
{
    struct Case
    {
        const char* name;
        // The accessors take the layer as a parameter, so the table can be built before a window
        // exists and both switches go through the same steps.
        std::function<e2d::extension::ControlButton*(CConfigWindowLayer*)> button;
        std::function<void(CConfigWindowLayer*)> push;
        std::function<bool()> setting;
    };
    const Case cases[] = {
        {"sell-out", [](CConfigWindowLayer* l) { return l->getSellButton(); },
         [](CConfigWindowLayer* l) { l->onSellButtonPushed(nullptr, e2d::extension::Control::EventType::TOUCH_UP_INSIDE); },
         [] { return config()->isSellsNotification(); }},
        {"stamina", [](CConfigWindowLayer* l) { return l->getStaminaButton(); },
         [](CConfigWindowLayer* l) {
             l->onStaminaButtonPushed(nullptr, e2d::extension::Control::EventType::TOUCH_UP_INSIDE);
         },
         [] { return config()->isStaminaNotification(); }},
    };
    CConfigWindow* window = open();
    ASSERT_NE(window, nullptr);
    CConfigWindowLayer* layer = window->getLayer();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        e2d::extension::ControlButton* button = c.button(layer);
        ASSERT_NE(button, nullptr);
        const auto title = [button] { return button->getTitleForState(e2d::extension::Control::State::NORMAL); };
        // OFF and ON differ in their face too, not in the word alone.
        const auto face = [button](const char* frame) {
            // A button may have no background for the state; that counts as the wrong face and
            // does not crash the test.
            e2d::ui::Scale9Sprite* look = button->getBackgroundSpriteForState(e2d::extension::Control::State::NORMAL);
            return look != nullptr &&
                   look->getSprite()->isFrameDisplayed(e2d::SpriteFrameCache::getInstance()->getSpriteFrameByName(frame));
        };
        // Both settings have to start switched on. The pushes below only flip them, so from
        // another start every later expectation would be reversed.
        ASSERT_TRUE(c.setting());
        EXPECT_EQ(title(), "ON");
        EXPECT_TRUE(face("button_orange.png"));
        // Taken afresh for each switch, because the count keeps growing: the second switch starts
        // two higher than the first.
        const int registrations = getNotificationRegistrationCount();
        // Even while the window opens.
        c.push(layer);
        EXPECT_FALSE(c.setting());
        EXPECT_EQ(title(), "OFF");
        EXPECT_TRUE(face("button_gray.png"));
        c.push(layer);
        EXPECT_TRUE(c.setting());
        EXPECT_EQ(title(), "ON");
        EXPECT_TRUE(face("button_orange.png"));
        // Switching off registers as well as switching on, so two pushes add two.
        EXPECT_EQ(getNotificationRegistrationCount(), registrations + 2);
    }
}

TEST_F(CConfigWindowTest, ATouchOutsideThePanelClosesTheWindowOnlyOnceItHasOpened)
{
    CConfigWindow* window = open();
    ASSERT_NE(window, nullptr);
    // Closing takes the window out of the scene, which drops the scene's reference. This one keeps
    // the object alive so that getParent can still be asked afterwards.
    window->retain();
    e2d::extension::ControlButton* close = window->getLayer()->getCloseButton();
    ASSERT_NE(close, nullptr);
    // Read before the opening has run: the button is hidden but already reports the place where it
    // must stand once the slide is over.
    const float closeX = close->getPositionX();
    EXPECT_FALSE(close->isVisible());
    tap(20, 20);
    settle();
    EXPECT_NE(window->getParent(), nullptr) << "outside touches wait for the opening";
    EXPECT_TRUE(close->isVisible());
    EXPECT_FLOAT_EQ(close->getPositionX(), closeX) << "the close button slid in";
    tap(320, 480);
    settle();
    EXPECT_NE(window->getParent(), nullptr) << "a touch on the panel stays there";
    // The same point as the first tap. It closes the window now because the opening has finished,
    // so the difference lies in the window's state and not in the place touched.
    tap(20, 20);
    settle();
    EXPECT_EQ(window->getParent(), nullptr);
    window->release();
}

} // namespace
