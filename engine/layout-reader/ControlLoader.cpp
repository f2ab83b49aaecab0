/*
 * Applies the properties shared by all controls, so that loaders for particular controls can fall
 * back on it for names they do not take. What it does not know either goes on to NodeLoader. Both
 * handlers cast the node unchecked, so a derived loader must create a Control.
 */
#include "layout-reader/ControlLoader.h"

#include "extension/Control.h"

namespace layoutreader {

void ControlLoader::onHandlePropTypeCheck(e2d::Node* node, e2d::Node* parent, const std::string& name, bool value,
                                          LytReader* reader)
{
    auto* control = static_cast<e2d::extension::Control*>(node);
    if (name == "enabled")
        control->setEnabled(value);
    else if (name == "selected")
        control->setSelected(value);
    else
        NodeLoader::onHandlePropTypeCheck(node, parent, name, value, reader);
}

void ControlLoader::onHandlePropTypeBlockControl(e2d::Node* node, e2d::Node* parent, const std::string& name,
                                                 const BlockControlData& block, LytReader* reader)
{
    if (name == "e2dControl")
    {
        // A block lacking its handler or its target is dropped here, without reaching NodeLoader,
        // so the control gets no action from it.
        if (!block.selControlHandler || !block.target)
            return;
        // The target (the layout's root or owner) outlives the control, which does not retain it.
        static_cast<e2d::extension::Control*>(node)->addTargetWithActionForControlEvents(
            block.target, block.selControlHandler,
            static_cast<e2d::extension::Control::EventType>(block.controlEvents));
    }
    else
        NodeLoader::onHandlePropTypeBlockControl(node, parent, name, block, reader);
}

} // namespace layoutreader
