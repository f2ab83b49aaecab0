#include "scenes/story/COpeningLetter.h"

#include "common/CommonDefines.h"

#include <new>

COpeningLetter* COpeningLetter::create()
{
    auto* letter = new (std::nothrow) COpeningLetter();
    if (letter != nullptr && letter->init())
    {
        letter->autorelease();
        return letter;
    }
    delete letter;
    return nullptr;
}
