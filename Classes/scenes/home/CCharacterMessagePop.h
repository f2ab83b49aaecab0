#pragma once

#include "common/layer/CLytLayer.h"

#include <string>

namespace e2d {
class Label;
}

// The balloon's body and text, from the layout "CCharacterMessagePop"; its owner is the pop.
// The text is drawn in the dot font at the layout's size.
class CCharacterMessageNode : public CLytNode<CCharacterMessageNode>
{
public:
    static const CLytBindings<CCharacterMessageNode>& lytBindings();
    static constexpr const char* kFontFile = "DotGothic12Std-M.otf";

    void onNodeLoaded(e2d::Node* node, layoutreader::NodeLoader* loader) override;

    e2d::Node* getLayer() const { return mpLayer; }
    e2d::Label* getMessageLabel() const { return mpMessageLabel; }

private:
    e2d::Node* mpLayer = nullptr;
    e2d::Label* mpMessageLabel = nullptr;
};

// A speech balloon over a character with its text, wrapped to the panel's width; it pops in, stays
// 1.5 s and shrinks away (0.1 s). The empty pop stays where it is. Over a character near the
// screen's edge the panel moves inwards, inside the scene's frame, so that its text is whole; the
// tail still points at the character. A pop drawn apart from its speaker (over every walker and
// sign) is the content of an overlay follower: the layer that draws them moves each follower to
// its speaker once a frame and then keeps the pop's panel inside the frame.
class CCharacterMessagePop : public e2d::Node
{
public:
    static CCharacterMessagePop* create();
    bool init() override;

    void setMessage(const std::string& message);
    void show();
    void hide();
    // The panel inside the scene's frame from where the pop stands now.
    void keepPanelOnScreen();

    // Null once the balloon has gone.
    CCharacterMessageNode* getBalloon() const { return balloon_; }

private:
    CCharacterMessagePop() = default;

    CCharacterMessageNode* balloon_ = nullptr; // a child until hidden
};
