/*
 * Tells whether the ending can be shown again, which takes both a rank of at least 12 and a played
 * ending.
 */
#include "scenes/home/HomeWindowParts.h"

#include "data/CSavedataStory.h"
#include "data/CSavedataUser.h"
#include "data/CSavedataUtility.h"
#include "scenes/home/HomeMarks.h"
#include "scenes/story/CStoryScene.h"

bool isEndingReplayOpen()
{
    return CSavedataUtility::getSavedataUser()->getRank() >= homemarks::kFinalRank &&
           CSavedataUtility::getSavedataStory()->isPlayed(CStoryScene::kEnding);
}
