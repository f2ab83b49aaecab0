#include "scenes/home/HomeWindowParts.h"

#include "app/PlatformBridge.h"
#include "common/window/CWindowBase.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/EventKeyboard.h"
#include "core/EventListenerKeyboard.h"
#include "data/CSavedataStory.h"
#include "data/CSavedataUser.h"
#include "data/CSavedataUtility.h"
#include "scene/Node.h"
#include "scenes/home/HomeMarks.h"
#include "scenes/story/CStoryScene.h"

void addBackKeyListener(e2d::Node* scene)
{
    e2d::EventListenerKeyboard* keys = e2d::EventListenerKeyboard::create();
    if (scene == nullptr || keys == nullptr)
    {
        return;
    }
    // The listener goes with the scene, so the raw pointer cannot outlive it.
    keys->onKeyReleased = [scene](e2d::EventKeyboard::KeyCode code, e2d::Event*) {
        if (code == e2d::EventKeyboard::KeyCode::KEY_BACK && !CWindowBase::takeBackKey(scene))
        {
            handleBackKey();
        }
    };
    e2d::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, scene);
}

bool isEndingReplayOpen()
{
    return CSavedataUtility::getSavedataUser()->getRank() >= homemarks::kFinalRank &&
           CSavedataUtility::getSavedataStory()->isPlayed(CStoryScene::kEnding);
}
