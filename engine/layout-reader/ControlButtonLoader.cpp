/*
 * Builds a button from a layout: it makes the node, then passes each property it is handed, by
 * type and name, to a setter of that button. Names that carry a state, such as "title|2", go
 * through one shared helper that checks the prefix and picks the state. A name that a handler does
 * not know goes up to ControlLoader, so the chain of base loaders has the last word. The handlers
 * cast the node without a check and rely on it being the kind of button made here. Title colours
 * are kept only after the properties have been parsed.
 */
#include "layout-reader/ControlButtonLoader.h"

#include "extension/ControlButton.h"

#include <new>

namespace layoutreader {

namespace {

using e2d::extension::ControlButton;
using State = e2d::extension::Control::State;

// The state a per-state name selects: "<prefix>|1" normal, "|2" highlighted, "|3" disabled
// (state 4, not 3). False for any other name.
bool stateOf(const std::string& name, const char* prefix, State& state)
{
    // The bar is part of the match and exactly one character may follow it. "titleTTF|1" has 10
    // characters while the prefix "title" allows 6 + 1 = 7, so the longer name is not mistaken for
    // a title.
    const std::string head = std::string(prefix) + "|";
    if (name.size() != head.size() + 1 || name.compare(0, head.size(), head) != 0)
        return false;
    // The length check leaves at least one character, so back() has something to read. A digit
    // outside 1 to 3 fails and leaves the caller's state as it was.
    switch (name.back())
    {
    case '1':
        state = State::NORMAL;
        return true;
    case '2':
        state = State::HIGH_LIGHTED;
        return true;
    case '3':
        state = State::DISABLED;
        return true;
    default:
        return false;
    }
}

} // namespace

ControlButtonLoader* ControlButtonLoader::loader()
{
    // Null when memory runs out; otherwise autoreleased, so a caller that keeps the loader must
    // retain it.
    auto* loader = new (std::nothrow) ControlButtonLoader();
    if (loader)
        loader->autorelease();
    return loader;
}

e2d::Node* ControlButtonLoader::createNode(e2d::Node*, LytReader*)
{
    return ControlButton::create();
}

bool ControlButtonLoader::parseProperties(e2d::Node* node, e2d::Node* parent, LytReader* reader)
{
    // The base call comes first because the button can only keep colours that have already been
    // set. The step after it runs even when parsing reports failure, and that result is still
    // returned.
    const bool parsed = ControlLoader::parseProperties(node, parent, reader);
    // Unlike the handlers, this cast is checked, so a null node or one that is not a button is
    // passed over.
    if (auto* button = dynamic_cast<ControlButton*>(node))
        button->keepLayoutTitleColors();
    return parsed;
}

void ControlButtonLoader::onHandlePropTypeCheck(e2d::Node* node, e2d::Node* parent, const std::string& name, bool value,
                                                LytReader* reader)
{
    if (name == "zoomOnTouchDown")
        static_cast<ControlButton*>(node)->setZoomOnTouchDown(value);
    else
        ControlLoader::onHandlePropTypeCheck(node, parent, name, value, reader);
}

void ControlButtonLoader::onHandlePropTypeString(e2d::Node* node, e2d::Node* parent, const std::string& name,
                                                 const std::string& text, LytReader* reader)
{
    // Only a starting value: stateOf overwrites it on a match, and it is not read otherwise.
    State state = State::NORMAL;
    if (stateOf(name, "title", state))
        static_cast<ControlButton*>(node)->setTitleForState(text, state);
    else
        ControlLoader::onHandlePropTypeString(node, parent, name, text, reader);
}

void ControlButtonLoader::onHandlePropTypeFontTTF(e2d::Node* node, e2d::Node* parent, const std::string& name,
                                                  const std::string& fontTTF, LytReader* reader)
{
    State state = State::NORMAL;
    if (stateOf(name, "titleTTF", state))
        static_cast<ControlButton*>(node)->setTitleTTFForState(fontTTF, state);
    else
        ControlLoader::onHandlePropTypeFontTTF(node, parent, name, fontTTF, reader);
}

void ControlButtonLoader::onHandlePropTypeFloatScale(e2d::Node* node, e2d::Node* parent, const std::string& name,
                                                     float value, LytReader* reader)
{
    State state = State::NORMAL;
    if (stateOf(name, "titleTTFSize", state))
        static_cast<ControlButton*>(node)->setTitleTTFSizeForState(value, state);
    else
        ControlLoader::onHandlePropTypeFloatScale(node, parent, name, value, reader);
}

void ControlButtonLoader::onHandlePropTypePoint(e2d::Node* node, e2d::Node* parent, const std::string& name,
                                                const e2d::Vec2& point, LytReader* reader)
{
    if (name == "labelAnchorPoint")
        static_cast<ControlButton*>(node)->setLabelAnchorPoint(point);
    else
        ControlLoader::onHandlePropTypePoint(node, parent, name, point, reader);
}

void ControlButtonLoader::onHandlePropTypeSize(e2d::Node* node, e2d::Node* parent, const std::string& name,
                                               const e2d::Size& size, LytReader* reader)
{
    if (name == "preferedSize")
        static_cast<ControlButton*>(node)->setPreferredSize(size);
    else
        ControlLoader::onHandlePropTypeSize(node, parent, name, size, reader);
}

void ControlButtonLoader::onHandlePropTypeSpriteFrame(e2d::Node* node, e2d::Node* parent, const std::string& name,
                                                      e2d::SpriteFrame* spriteFrame, LytReader* reader)
{
    State state = State::NORMAL;
    if (stateOf(name, "backgroundSpriteFrame", state))
    {
        // A null frame under a matching name ends here: no background is set for that state and
        // the base loader is not asked.
        if (spriteFrame)
            static_cast<ControlButton*>(node)->setBackgroundSpriteFrameForState(spriteFrame, state);
    }
    else
        ControlLoader::onHandlePropTypeSpriteFrame(node, parent, name, spriteFrame, reader);
}

void ControlButtonLoader::onHandlePropTypeColor3(e2d::Node* node, e2d::Node* parent, const std::string& name,
                                                 const e2d::Color3B& color, LytReader* reader)
{
    State state = State::NORMAL;
    if (stateOf(name, "titleColor", state))
        static_cast<ControlButton*>(node)->setTitleColorForState(color, state);
    else
        ControlLoader::onHandlePropTypeColor3(node, parent, name, color, reader);
}

} // namespace layoutreader
