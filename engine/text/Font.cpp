/*
 * Holds the glyph lists of the two built-in collections and decides which text a font pre-renders.
 */
#include "text/Font.h"

namespace e2d {

namespace {

// U+0021..U+007E, then a space.
const char kGlyphNEHE[] = "!\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`"
                          "abcdefghijklmnopqrstuvwxyz{|}~ ";

// The same with the quotation mark first, then U+00A1..U+00FE, then a space.
const char kGlyphASCII[] =
    "\"!#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~"
    "¡¢£¤¥¦§¨©ª«¬\u00AD®¯°±²³´µ¶·¸¹º»¼½¾¿ÀÁÂÃÄÅÆÇÈÉÊËÌÍÎÏÐÑÒÓÔÕÖ×ØÙÚÛÜÝÞßàáâãäåæçèéêëìíîïðñòóôõö÷øùúûüýþ ";

} // namespace

const char* Font::getGlyphCollectionChars() const
{
    // The pointer belongs to the stored string, so it must not be used after the next
    // setGlyphCollection.
    if (customGlyphs_)
        return customGlyphs_->c_str();
    switch (glyphCollection_)
    {
    case GlyphCollection::NEHE:
        return kGlyphNEHE;
    case GlyphCollection::ASCII:
        return kGlyphASCII;
    default:
        return nullptr;
    }
}

void Font::setGlyphCollection(GlyphCollection collection, const char* customGlyphs)
{
    // Dropped first, because getGlyphCollectionChars looks at the custom text before the
    // collection and an old one would hide a built-in list.
    customGlyphs_.reset();
    if (collection != GlyphCollection::NEHE && collection != GlyphCollection::ASCII && customGlyphs)
        customGlyphs_ = customGlyphs;
    glyphCollection_ = collection;
}

} // namespace e2d
