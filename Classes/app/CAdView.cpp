/*
 * Models a banner and an interstitial as plain records with counters. showBanner and dismissBanner
 * also attach and detach the view, while the interstitial goes round in a loop: resetPopup makes
 * one, showPopup presents it if ready, and closing it makes the next. The ad-unit ids are copied
 * into each record when it is made, so a banner already shown keeps its old id.
 */
#include "app/CAdView.h"

#include "common/CommonDefines.h"
#include "core/Director.h"
#include "core/Log.h"
#include "platform/GLView.h"

#include <memory>

namespace {
std::unique_ptr<CAdView>& adViewInstance()
{
    static std::unique_ptr<CAdView> shared;
    return shared;
}
} // namespace

CAdView* CAdView::sharedInstance()
{
    if (!adViewInstance())
    {
        // The constructor is private, so std::make_unique cannot reach it.
        adViewInstance().reset(new CAdView());
    }
    return adViewInstance().get();
}

void CAdView::destroyInstanceForTest()
{
    adViewInstance().reset();
}

CAdView::CAdView()
{
    // The first interstitial starts loading at once.
    resetPopup();
}

void CAdView::setAdUnitIds(const std::string& bannerId, const std::string& interstitialId)
{
    bannerId_ = bannerId;
    // The same id again keeps the interstitial already loaded and does not raise the counter.
    if (interstitialId != interstitialId_)
    {
        interstitialId_ = interstitialId;
        // The interstitial loading since start-up had no id.
        resetPopup();
    }
}

float CAdView::viewWidth() const
{
    const e2d::GLView* view = e2d::Director::getInstance()->getOpenGLView();
    if (view == nullptr)
    {
        return 0.0f;
    }
    // Frame pixels to points: a frame 750 wide at scale 2 gives 375, which puts the banner's left
    // edge at 187.5 - 160 = 27.5. A scale of 0 or less counts as 1 to avoid a bad division.
    const float scale = view->getContentScaleFactor() > 0.0f ? view->getContentScaleFactor() : 1.0f;
    return view->getFrameSize().width / scale;
}

void CAdView::prepareToShow()
{
    attached_ = true;
}

void CAdView::prepareToDismiss()
{
    if (!hasBanner_)
    {
        attached_ = false;
    }
}

void CAdView::showBanner()
{
    prepareToShow();
    if (hasBanner_)
    {
        return;
    }
    hasBanner_ = true;
    banner_ = Banner();
    banner_.serial = ++bannerViews_;
    banner_.adUnitId = bannerId_;
    // Made at the origin, then centred across the view's width at the same height.
    const float centreX = viewWidth() / 2.0f;
    banner_.frame = e2d::Rect(centreX - kBannerWidth / 2.0f, 0.0f, kBannerWidth, kBannerHeight);
    ++banner_.requests;
    if (bannerId_.empty())
    {
        e2d::logInfo("CAdView: no banner ad-unit id; the banner stays empty");
    }
}

void CAdView::dismissBanner()
{
    // Cleared first, because prepareToDismiss detaches the view only when no banner is left.
    hasBanner_ = false;
    prepareToDismiss();
}

void CAdView::showRect(float, float) {}

void CAdView::dismissRect() {}

void CAdView::showPopup()
{
    if (!popup_.ready)
    {
        // Nothing is presented this time; the new interstitial is there for a later call.
        resetPopup();
        return;
    }
    ++presented_;
    e2d::logInfo("CAdView: interstitial presented");
    interstitialDidDismissScreen();
}

void CAdView::resetPopup()
{
    popup_ = Interstitial();
    popup_.serial = ++popups_;
    popup_.adUnitId = interstitialId_;
    ++popup_.requests;
    // Decided once, when the interstitial is made: a later change of the fill setting counts only
    // from the next one.
    popup_.ready = fillAvailable_ && !interstitialId_.empty();
}

void CAdView::interstitialDidDismissScreen()
{
    resetPopup();
}
