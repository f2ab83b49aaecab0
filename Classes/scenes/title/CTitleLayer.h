#pragma once

#include "common/layer/CLytLayer.h"

#include <cstdint>

namespace e2d {
class Label;
} // namespace e2d

// The title screen's layer, from the layout "CTitleLayer": the background with the logo (tag 2)
// and its decorations (tags 3 and 4, brought in by the layout's own timeline), the start button,
// the version and the hidden button. Its owner is the title scene, to which the buttons forward.
class CTitleLayer : public CLytLayer<CTitleLayer>
{
public:
    static const CLytBindings<CTitleLayer>& lytBindings();

    void onNodeLoaded(e2d::Node* node, layoutreader::NodeLoader* loader) override;

    // The logo pops in and then floats for good.
    void startLogoAnimation();
    // The start button pops in after a short delay.
    void showButton();

    void onStartButtonPushed(e2d::Ref* sender);
    void onRestartButtonPushed(e2d::Ref* sender);
    void onLogoButtonPushed(e2d::Ref* sender);
    void onSecretButtonPushed(e2d::Ref* sender);
    void onTestButtonPushed(e2d::Ref* sender);

    e2d::Node* getBgNode() const { return mpBgNode; }
    e2d::Node* getStartButton() const { return mpStartButton; }
    e2d::Label* getVersionLabel() const { return mpVersionLabel; }
    e2d::Node* getLogo() const;

    // The tag of the hidden button, a transparent item of the background's menu.
    static constexpr int kSecretButtonTag = 5;
    static constexpr int kMenuTag = 10;

private:
    e2d::Node* mpBgNode = nullptr;
    e2d::Node* mpStartButton = nullptr;
    e2d::Node* mpRestartButton = nullptr;
    e2d::Label* mpVersionLabel = nullptr;
};
