#pragma once

#include "math/Rect.h"

#include <string>

// The ad view over the game: a 320 x 50 banner centred at the top edge and a full-screen
// interstitial, always one loading or loaded. This platform has no ad service: the stand-in
// records the banner views and the interstitials made, the requests loaded and the interstitials
// presented. An interstitial is ready as soon as its request is loaded (unless a test says the
// service has no ad); a presented one has nothing to show, so it is closed again at once. The
// view takes no touches: touches outside the banner reach the game as without it.
class CAdView
{
public:
    static constexpr float kBannerWidth = 320.0f;
    static constexpr float kBannerHeight = 50.0f;

    static CAdView* sharedInstance();
    static void destroyInstanceForTest();

    // The ad-unit ids of the banner and the interstitial (settings): the next banner made takes
    // the first; a changed interstitial id loads a new interstitial at once.
    void setAdUnitIds(const std::string& bannerId, const std::string& interstitialId);

    // A banner if none is shown.
    void showBanner();
    // Removes the banner and, with no banner left, the view.
    void dismissBanner();
    void showRect(float x, float y);
    void dismissRect();
    // Presents the interstitial when it is ready, otherwise loads a new one.
    void showPopup();
    // A new interstitial in place of the old one, loading at once.
    void resetPopup();
    // The interstitial's delegate callback: the player closed it.
    void interstitialDidDismissScreen();

    struct Banner
    {
        // 1 for the first banner view made, counting on.
        int serial = 0;
        std::string adUnitId;
        // In the ad view's coordinates, origin at the top left.
        e2d::Rect frame;
        int requests = 0;
    };
    struct Interstitial
    {
        int serial = 0;
        std::string adUnitId;
        int requests = 0;
        bool ready = false;
    };

    // Whether the ad view lies over the game's view.
    bool isAttached() const { return attached_; }
    bool hasBanner() const { return hasBanner_; }
    const Banner& getBanner() const { return banner_; }
    const Interstitial& getPopup() const { return popup_; }
    int getBannerViewCount() const { return bannerViews_; }
    int getPopupCount() const { return popups_; }
    int getPresentedCount() const { return presented_; }
    // Whether the ad service has an ad for the requests loaded from now on.
    void setFillAvailableForTest(bool available) { fillAvailable_ = available; }

private:
    CAdView();

    void prepareToShow();
    void prepareToDismiss();
    // The view's width: the screen's in points.
    float viewWidth() const;

    std::string bannerId_;
    std::string interstitialId_;
    bool attached_ = false;
    bool hasBanner_ = false;
    Banner banner_;
    Interstitial popup_;
    int bannerViews_ = 0;
    int popups_ = 0;
    int presented_ = 0;
    bool fillAvailable_ = true;
};
