#include "app/CRankingManager.h"

#include "common/CommonDefines.h"
#include "core/Log.h"

void CRankingManager::setup()
{
    setUp_ = true;
    e2d::log("CRankingManager: no game centre on this platform");
}
