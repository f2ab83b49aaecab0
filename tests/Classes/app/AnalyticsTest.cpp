/*
 * Exercises the analytics module through its recorded output: each test makes tracking calls, then
 * reads back the events, screen views and state they left. That record is shared by the whole
 * process, so the fixture resets it before and after each test. A test that runs several cases in
 * one body has to clear the events between them itself.
 */
#include "app/Analytics.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class AnalyticsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        resetAnalyticsForTest();
        // The source reads model_ through this, so it must not be called once the fixture is gone.
        setDeviceModelNameSource([this] { return model_; });
    }
    void TearDown() override { resetAnalyticsForTest(); }

    std::string model_ = "iPhone 6";
};

TEST_F(AnalyticsTest, ACommonEventHasNoLabelValueOneAndTheModelInDimensionOne)
{
    trackCommonEvent("时间回朔");
    ASSERT_EQ(getTrackedEvents().size(), 1u);
    const TrackedEvent& event = getTrackedEvents()[0];
    EXPECT_EQ(event.category, "共通");
    EXPECT_EQ(event.action, "时间回朔");
    EXPECT_FALSE(event.hasLabel);
    EXPECT_EQ(event.value, 1);
    EXPECT_EQ(event.dimension1, "iPhone 6");
    // The dimension stays set for the hits that follow.
    EXPECT_EQ(getAnalyticsState().dimension1, "iPhone 6");
}

TEST_F(AnalyticsTest, ALabelIsSentWhenItHasText)
{
    struct Case
    {
        const char* label;
        bool hasLabel;
    };
    // A single space counts as text, so a label of blanks is still sent.
    const Case cases[] = {{"", false}, {"市场的新面孔", true}, {" ", true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        // Without this the second case would find two events and fail the size check.
        clearTrackedEvents();
        trackEvent("称号", "获得", c.label, 3);
        ASSERT_EQ(getTrackedEvents().size(), 1u);
        EXPECT_EQ(getTrackedEvents()[0].hasLabel, c.hasLabel);
        EXPECT_EQ(getTrackedEvents()[0].label, c.label);
        EXPECT_EQ(getTrackedEvents()[0].value, 3);
    }
}

TEST_F(AnalyticsTest, StartingTakesTheIdsOnceAndAScreenViewSetsTheScreenName)
{
    setAnalyticsIds("UA-0000000-1", std::string(40, 'a'));
    startAnalytics();
    EXPECT_TRUE(getAnalyticsState().started);
    EXPECT_TRUE(getAnalyticsState().hasTrackingId);
    EXPECT_TRUE(getAnalyticsState().crashReporterStarted);
    EXPECT_TRUE(getAnalyticsState().advertisingIdCollection);

    setAnalyticsIds("", "");
    startAnalytics();
    EXPECT_TRUE(getAnalyticsState().hasTrackingId) << "a second start changes nothing";

    trackScreenView("市场画面");
    EXPECT_EQ(getAnalyticsState().screenName, "市场画面");
    EXPECT_EQ(getTrackedScreenViews(), std::vector<std::string>{"市场画面"});
}

} // namespace
