#include "app/CVideoAdManager.h"

#include "common/CommonDefines.h"

void CVideoAdManager::setupRewardVideo()
{
    setUp_ = true;
}
