#include "core/FileUtils.h"
#include "text/FontFreeType.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The game's tests build scenes and tear them down hundreds of times. When the last label of a
// font name goes, the engine drops that font file's bytes (17 MB for the CJK face), and the next
// label reads them again. One font per name of the bundle's lookup table, held for the process's
// life, keeps the bytes read once. Under AddressSanitizer the re-reads were most of the suite's
// time: every 17 MB copy lands in fresh pages.
class FontDataHold : public ::testing::Environment
{
public:
    void SetUp() override
    {
        auto* files = e2d::FileUtils::getInstance();
        const e2d::ValueMap table = files->getValueMapFromFile("filename_lookup.plist");
        const auto names = table.find("filenames");
        if (names != table.end() && names->second.getType() == e2d::Value::Type::MAP)
        {
            // The names the game's labels ask for, each read through the table to its file.
            files->setFilenameLookupDictionary(names->second.asValueMap());
            for (const auto& entry : names->second.asValueMap())
                if (auto* font = e2d::FontFreeType::create(entry.first, 12, e2d::GlyphCollection::DYNAMIC, nullptr,
                                                           false, 0))
                    fonts_.push_back(font);
        }
        // The tests start from a file system with nothing set, as before.
        e2d::FileUtils::destroyInstance();
    }

    void TearDown() override
    {
        for (auto* font : fonts_)
            font->release();
        fonts_.clear();
    }

private:
    std::vector<e2d::FontFreeType*> fonts_;
};

const ::testing::Environment* const kFontDataHold = ::testing::AddGlobalTestEnvironment(new FontDataHold);

} // namespace
