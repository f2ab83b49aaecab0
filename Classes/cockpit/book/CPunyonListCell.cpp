/*
 * Builds the table cell for one punyon and refills it when the table reuses it for another row.
 * The cell loads its node from the layout once, in init; each setPunyon then rewrites the node's
 * labels and picture and keeps a copy of the data.
 */
#include "cockpit/book/CPunyonListCell.h"

#include "library/ScreenUtility.h"
#include "scene/Sprite.h"
#include "text/Label.h"

#include <cstdio>
#include <new>

const CLytBindings<CPunyonListNode>& CPunyonListNode::lytBindings()
{
    using N = CPunyonListNode;
    static const CLytBindings<N> bindings{"Classes/cockpit/book/CPunyonListCell",
                                          {LYT_MEMBER(N, mpBackground), LYT_MEMBER(N, mpNameLabel),
                                           LYT_MEMBER(N, mpTextLabel), LYT_MEMBER(N, mpCover), LYT_MEMBER(N, mpIcon)},
                                          {},
                                          {}};
    return bindings;
}

void CPunyonListNode::setup(const CPunyonData& punyon)
{
    if (mpNameLabel != nullptr)
    {
        mpNameLabel->setString(punyon.name);
    }
    if (mpTextLabel != nullptr)
    {
        mpTextLabel->setString(punyon.text);
    }
    if (mpCover != nullptr)
    {
        mpCover->setVisible(false);
    }
    char frame[48];
    // An id of 12 gives "punyon_12_0_0.png". Even a ten-digit id needs only 26 bytes with the
    // terminator, so 48 are enough.
    std::snprintf(frame, sizeof frame, "punyon_%u_0_0.png", punyon.id);
    setSpriteImage(mpIcon, frame);
}

CPunyonListCell* CPunyonListCell::create()
{
    auto* made = new (std::nothrow) CPunyonListCell();
    if (made != nullptr && made->init())
    {
        made->autorelease();
        return made;
    }
    delete made;
    return nullptr;
}

bool CPunyonListCell::init()
{
    if (!e2d::extension::TableViewCell::init())
    {
        return false;
    }
    mpNode = CPunyonListNode::createFromLyt("CPunyonListCell");
    // Without the node init fails and create returns null, so setPunyon can use mpNode unchecked.
    if (mpNode == nullptr)
    {
        return false;
    }
    mpNode->setOwner(this);
    addChild(mpNode);
    return true;
}

void CPunyonListCell::setPunyon(const CPunyonData& punyon)
{
    mpNode->setOwner(this);
    mpNode->setup(punyon);
    punyon_ = punyon;
}
