/*
 * Builds a still picture by putting character figures where the layout has placeholder nodes, and
 * offers a button that leads to the home scene. The scene creates the layer and gives it a pointer
 * to itself, which the button handler needs to change scenes.
 */
#include "scenes/story/CReplayScene.h"

#include "app/Analytics.h"
#include "common/CommonDefines.h"
#include "common/sound/CArborSound.h"
#include "library/CCharacter.h"
#include "scenes/home/CHomeScene.h"
#include "scenes/story/StoryParts.h"

#include <new>

namespace {
constexpr unsigned kTrueJulie = 9;
constexpr int kFirstChef = 1;
constexpr int kLastChef = 6;
} // namespace

const CLytBindings<CReplayLayer>& CReplayLayer::lytBindings()
{
    using L = CReplayLayer;
    static const CLytBindings<L> bindings{"Classes/scenes/story/CReplayScene",
                                          {LYT_MEMBER(L, mpAdviserNode), LYT_MEMBER(L, mpCharacterNode)},
                                          {LYT_CONTROL_HANDLER(L, onNextButtonPushed)},
                                          {}};
    return bindings;
}

void CReplayLayer::onNodeLoaded(e2d::Node*, layoutreader::NodeLoader*)
{
    requireLytMembers(lytBindings().sourceFile,
                      {{"mpAdviserNode", mpAdviserNode}, {"mpCharacterNode", mpCharacterNode}});
    if (CCharacter* julie = CCharacter::createWithID(kTrueJulie))
    {
        // A position is relative to the parent, so the figure is added to the placeholder's own
        // parent to land on the same spot.
        julie->setPosition(mpAdviserNode->getPosition());
        if (e2d::Node* parent = mpAdviserNode->getParent())
        {
            parent->addChild(julie);
        }
    }
    // Hiding a node hides its children too, which is why the figure is a sibling of the
    // placeholder and not its child.
    mpAdviserNode->setVisible(false);
    for (int id = kFirstChef; id <= kLastChef; ++id)
    {
        e2d::Node* placeholder = mpCharacterNode->getChildByTag(id);
        if (placeholder == nullptr)
        {
            // A chef without a placeholder in the layout is left out and the others still appear.
            continue;
        }
        if (CCharacter* chef = CCharacter::createWithID(static_cast<unsigned>(id)))
        {
            chef->setPosition(placeholder->getPosition());
            mpCharacterNode->addChild(chef);
        }
        // Hidden even when the figure could not be created, leaving an empty spot.
        placeholder->setVisible(false);
    }
}

void CReplayLayer::onNextButtonPushed(e2d::Ref*, e2d::extension::Control::EventType)
{
    CArborSound::playSe(CArborSound::Se::Click, 1.0f);
    if (scene_ != nullptr)
    {
        // The scene changes only if the home scene could be created; otherwise the picture stays.
        if (CHomeScene* home = CHomeScene::create())
        {
            scene_->changeScene(home);
        }
    }
}

CReplayScene* CReplayScene::create()
{
    auto* scene = new (std::nothrow) CReplayScene();
    if (scene != nullptr && scene->init())
    {
        scene->autorelease();
        return scene;
    }
    delete scene;
    return nullptr;
}

bool CReplayScene::init()
{
    if (!CBaseScene::init())
    {
        return false;
    }
    setTimeUpdateEnabled(true);
    layer_ = CReplayLayer::createFromLyt("CReplayLayer");
    if (layer_ != nullptr)
    {
        // The layer keeps this pointer without retaining it; until it is set, the button only
        // plays its sound.
        layer_->setScene(this);
        addChild(layer_);
    }
    trackScreenView("重播画面");
    return true;
}
