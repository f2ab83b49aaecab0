/*
 * Routes play requests to one service object and sends its events back to whichever delegate is
 * set at that moment. Until setupRewardVideo has run, play does nothing.
 */
#include "app/CVideoAdManager.h"

#include "common/CommonDefines.h"

CVideoAdManager::~CVideoAdManager()
{
    // The service goes before the listener it tells.
    service_.reset();
    listener_.reset();
}

void CVideoAdManager::setupRewardVideo()
{
    if (service_ != nullptr)
    {
        return;
    }
    // The listener must exist first: the service's constructor already fetches and reports to it.
    listener_ = std::make_unique<CRewardVideoDelegate>();
    service_ = std::make_unique<RewardVideoService>(appId_, listener_.get());
}

bool CVideoAdManager::isPrepared() const
{
    if (service_ == nullptr || !service_->isSupported())
    {
        return false;
    }
    return service_->isPrepared();
}

void CVideoAdManager::play()
{
    if (service_ != nullptr)
    {
        service_->play();
    }
}

void CRewardVideoDelegate::adShown()
{
    if (CVideoAdDelegate* delegate = CVideoAdManager::getInstance()->getDelegate())
    {
        delegate->onVideoStarted();
    }
}

void CRewardVideoDelegate::adWatched()
{
    if (CVideoAdDelegate* delegate = CVideoAdManager::getInstance()->getDelegate())
    {
        delegate->onCompleted();
    }
}

void CRewardVideoDelegate::playFailed()
{
    CVideoAdManager* manager = CVideoAdManager::getInstance();
    if (CVideoAdDelegate* delegate = manager->getDelegate())
    {
        delegate->onVideoFailed();
        // The service calls playFailed from inside its own play, so this reload has fetched again
        // before play returns to its caller.
        manager->getService()->reload();
    }
}
