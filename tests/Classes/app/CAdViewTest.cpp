/*
 * Checks the life of the banner and the interstitial held by the shared ad view, using its
 * counters to tell a reused ad from a new one. The instance outlives a single test, so the fixture
 * destroys it on both sides and the next sharedInstance() call starts the counts afresh. Expected
 * counts therefore depend on the order of calls within each test.
 */
#include "app/CAdView.h"

#include "Classes/common/GameSceneFixture.h"

#include <gtest/gtest.h>

namespace {

class CAdViewTest : public GameSceneTest
{
protected:
    void SetUp() override
    {
        GameSceneTest::SetUp();
        CAdView::destroyInstanceForTest();
    }
    void TearDown() override
    {
        CAdView::destroyInstanceForTest();
        GameSceneTest::TearDown();
    }
    static CAdView* ads() { return CAdView::sharedInstance(); }
};

TEST_F(CAdViewTest, OneBannerAtATimeCentredAtTheTopAndANewOneAfterADismissal)
{
    ads()->setAdUnitIds("banner-unit", "interstitial-unit");
    EXPECT_FALSE(ads()->isAttached());
    ads()->showBanner();
    // The second call finds a banner already up and neither creates another nor sends a second
    // request.
    ads()->showBanner();
    EXPECT_TRUE(ads()->isAttached());
    ASSERT_TRUE(ads()->hasBanner());
    EXPECT_EQ(ads()->getBannerViewCount(), 1);
    EXPECT_EQ(ads()->getBanner().requests, 1);
    EXPECT_EQ(ads()->getBanner().adUnitId, "banner-unit");
    const e2d::Rect& frame = ads()->getBanner().frame;
    // Centred on the screen, whatever surface the tests draw into.
    const float screenWidth = e2d::Director::getInstance()->getOpenGLView()->getFrameSize().width;
    // On a screen 640 wide, for example, x is (640 - 320) / 2 = 160.
    EXPECT_EQ(frame.origin, e2d::Vec2((screenWidth - 320.0f) / 2.0f, 0));
    EXPECT_EQ(frame.size.width, 320.0f);
    EXPECT_EQ(frame.size.height, 50.0f);

    ads()->dismissBanner();
    EXPECT_FALSE(ads()->hasBanner());
    EXPECT_FALSE(ads()->isAttached());
    // Dismissing with no banner present is allowed and changes nothing.
    ads()->dismissBanner();
    EXPECT_FALSE(ads()->isAttached());

    ads()->showBanner();
    EXPECT_EQ(ads()->getBannerViewCount(), 2);
    // The serial marks this as the second banner, while its request count starts again at 1.
    EXPECT_EQ(ads()->getBanner().serial, 2);
    EXPECT_EQ(ads()->getBanner().requests, 1);
}

TEST_F(CAdViewTest, AnInterstitialIsAlwaysLoadingAndTheNextLoadsOnceOneCloses)
{
    EXPECT_EQ(ads()->getPopupCount(), 1) << "the first loads at once";
    ads()->setAdUnitIds("banner-unit", "interstitial-unit");
    EXPECT_EQ(ads()->getPopupCount(), 2) << "and again with its id";
    EXPECT_TRUE(ads()->getPopup().ready);

    ads()->showPopup();
    EXPECT_EQ(ads()->getPresentedCount(), 1);
    // Showing uses up the loaded interstitial, and its replacement is the third one created.
    EXPECT_EQ(ads()->getPopupCount(), 3);
    EXPECT_EQ(ads()->getPopup().requests, 1);
    EXPECT_TRUE(ads()->getPopup().ready);

    // Not ready: none is shown, a new one is asked for instead.
    ads()->setFillAvailableForTest(false);
    ads()->resetPopup();
    EXPECT_FALSE(ads()->getPopup().ready);
    // The reset above made the fourth interstitial. Since it is not ready, this call presents
    // nothing, so the presented count stays at 1, and creates the fifth.
    ads()->showPopup();
    EXPECT_EQ(ads()->getPresentedCount(), 1);
    EXPECT_EQ(ads()->getPopupCount(), 5);
}

} // namespace
