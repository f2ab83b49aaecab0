/*
 * Reads a bitmap font description, in text or binary form, into characters, kerning pairs,
 * padding, line height and the page image path. create loads the bytes and hands them to
 * createWithData, where parse picks the reader from the first three bytes. The text reader skips a
 * line it cannot use and goes on, while the binary reader fails on a block or page name that runs
 * past its bounds. Both fill the same fields, and the object is given out only when at least one
 * character was found.
 */
#include "text/BMFontConfiguration.h"

#include "core/Data.h"
#include "core/FileUtils.h"
#include "core/Log.h"

#include <cstdio>
#include <cstring>

namespace e2d {

namespace {

// Longest text line the format allows, without its line feed.
constexpr size_t kMaxLineBytes = 511;

// Low byte first, whatever the byte order of the machine, and p needs no alignment: bytes 0x34
// 0x12 give 0x1234.
uint16_t readU16(const unsigned char* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

int16_t readS16(const unsigned char* p)
{
    // The same 16 bits read as signed: 0xFFFE becomes -2.
    return static_cast<int16_t>(readU16(p));
}

uint32_t readU32(const unsigned char* p)
{
    // Each byte is widened before its shift, since a top byte of 128 or more moved up by 24 does
    // not fit an int.
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

// The text right after key, searched from from; null when the key is missing.
const char* after(const char* from, const char* key)
{
    if (!from)
        return nullptr;
    const char* at = std::strstr(from, key);
    return at ? at + std::strlen(key) : nullptr;
}

std::string pagePath(const std::string& fntFile, const std::string& name)
{
    return FileUtils::getInstance()->fullPathFromRelativeFile(name, fntFile);
}

} // namespace

BMFontConfiguration* BMFontConfiguration::create(const std::string& fntFile)
{
    const Data data = FileUtils::getInstance()->getDataFromFile(fntFile);
    if (data.getSize() <= 0)
    {
        log("BMFontConfiguration: %s is missing or empty", fntFile.c_str());
        return nullptr;
    }
    return createWithData(fntFile, data.getBytes(), static_cast<size_t>(data.getSize()));
}

BMFontConfiguration* BMFontConfiguration::createWithData(const std::string& fntFile, const unsigned char* data,
                                                         size_t size)
{
    auto* config = new BMFontConfiguration();
    // parseText returns true even for text without a single usable line, so the empty set is what
    // turns such input into null.
    if (!config->parse(fntFile, data, size) || config->characterSet_.empty())
    {
        config->release();
        return nullptr;
    }
    config->autorelease();
    return config;
}

int BMFontConfiguration::getKerningAmount(uint32_t key) const
{
    auto it = kerning_.find(key);
    return it == kerning_.end() ? 0 : it->second;
}

void BMFontConfiguration::addDef(const BMFontDef& def)
{
    // A repeated id stays twice in the vector but once in the set, so the two sizes can differ.
    fontDefs_.push_back(def);
    characterSet_.insert(def.charID);
}

bool BMFontConfiguration::parse(const std::string& fntFile, const unsigned char* data, size_t size)
{
    // The size test must come before the read of data[0].
    if (!data || size == 0 || data[0] == 0)
        return false;
    // The size test keeps memcmp inside the data. Input of just these three bytes goes to
    // parseBinary, which finds no block and returns true; createWithData then rejects it for
    // having no characters.
    if (size >= 3 && std::memcmp(data, "BMF", 3) == 0)
        return parseBinary(fntFile, data, size);
    return parseText(fntFile, data, size);
}

bool BMFontConfiguration::parseText(const std::string& fntFile, const unsigned char* data, size_t size)
{
    const char* text = reinterpret_cast<const char*>(data);
    size_t start = 0;
    int lineNumber = 0;
    while (start < size)
    {
        const void* feed = std::memchr(text + start, '\n', size - start);
        // Text after the last line feed is not a line.
        if (!feed)
            break;
        // The index of the line feed itself: for "abc\n" at start 0, end is 3, the length 3 and
        // the next start 4.
        const size_t end = static_cast<size_t>(static_cast<const char*>(feed) - text);
        ++lineNumber;
        const size_t length = end - start;
        if (length > kMaxLineBytes)
        {
            log("BMFontConfiguration: %s: line %d is longer than %zu bytes, ignored", fntFile.c_str(), lineNumber,
                kMaxLineBytes);
            start = end + 1;
            continue;
        }
        // The searches and sscanf calls below need a terminated string, and the input has no
        // terminator after each line. The copy also keeps a key search from running into the next
        // line.
        char line[kMaxLineBytes + 1];
        std::memcpy(line, text + start, length);
        line[length] = '\0';
        // Moved on before the line is read, so that every continue below goes to the next line
        // instead of repeating this one.
        start = end + 1;

        auto missing = [&](const char* key) {
            log("BMFontConfiguration: %s: line %d has no %s, ignored", fntFile.c_str(), lineNumber, key);
        };

        if (std::strncmp(line, "info face", 9) == 0)
        {
            const char* p = after(line, "padding=");
            // Filled apart from padding_, so a line with fewer than four numbers changes nothing.
            // The text order is top, right, bottom, left, which is not the order of the struct's
            // fields.
            BMFontPadding padding;
            if (!p || std::sscanf(p, "%d,%d,%d,%d", &padding.top, &padding.right, &padding.bottom, &padding.left) != 4)
            {
                missing("padding");
                continue;
            }
            padding_ = padding;
        }
        else if (std::strncmp(line, "common lineHeight", 17) == 0)
        {
            const char* p = after(line, "lineHeight=");
            int height = 0;
            if (!p || std::sscanf(p, "%d", &height) != 1)
            {
                missing("lineHeight");
                continue;
            }
            commonHeight_ = height;
        }
        else if (std::strncmp(line, "page id", 7) == 0)
        {
            const char* open = std::strchr(line, '"');
            const char* close = open ? std::strchr(open + 1, '"') : nullptr;
            if (!close)
            {
                missing("file name");
                continue;
            }
            const size_t nameLength = static_cast<size_t>(close - open - 1);
            if (nameLength == 0 || nameLength > 254)
            {
                log("BMFontConfiguration: %s: line %d has a page name of %zu bytes, ignored", fntFile.c_str(),
                    lineNumber, nameLength);
                continue;
            }
            // Each usable page line overwrites the name, so the last one stays.
            atlasName_ = pagePath(fntFile, std::string(open + 1, nameLength));
        }
        else if (std::strncmp(line, "chars c", 7) == 0)
        {
            // The count is not needed: every char line is read.
        }
        else if (std::strncmp(line, "char", 4) == 0)
        {
            // A "chars count" line starts with "char" too; the branch before this one must stay
            // first, or that line would be logged as lacking a key.
            BMFontDef def;
            unsigned id = 0;
            float x = 0, y = 0, w = 0, h = 0;
            // Each key is searched from behind the one before, so the keys must stand in this
            // order. The first one missing or without a number makes ok false, and the rest are
            // not tried.
            const char* p = after(line, "id=");
            bool ok = p && std::sscanf(p, "%u", &id) == 1;
            ok = ok && (p = after(p, "x=")) && std::sscanf(p, "%f", &x) == 1;
            ok = ok && (p = after(p, "y=")) && std::sscanf(p, "%f", &y) == 1;
            ok = ok && (p = after(p, "width=")) && std::sscanf(p, "%f", &w) == 1;
            ok = ok && (p = after(p, "height=")) && std::sscanf(p, "%f", &h) == 1;
            ok = ok && (p = after(p, "xoffset=")) && std::sscanf(p, "%hd", &def.xOffset) == 1;
            ok = ok && (p = after(p, "yoffset=")) && std::sscanf(p, "%hd", &def.yOffset) == 1;
            ok = ok && (p = after(p, "xadvance=")) && std::sscanf(p, "%hd", &def.xAdvance) == 1;
            if (!ok)
            {
                missing("char key");
                continue;
            }
            def.charID = id;
            def.rect = Rect(x, y, w, h);
            addDef(def);
        }
        else if (std::strncmp(line, "kerning first", 13) == 0)
        {
            int first = 0, second = 0, amount = 0;
            const char* p = after(line, "first=");
            bool ok = p && std::sscanf(p, "%d", &first) == 1;
            ok = ok && (p = after(p, "second=")) && std::sscanf(p, "%d", &second) == 1;
            ok = ok && (p = after(p, "amount=")) && std::sscanf(p, "%d", &amount) == 1;
            if (!ok)
            {
                missing("kerning key");
                continue;
            }
            // First id 65 and second id 86 give 65 * 65536 + 86 = 4259926, the form
            // getKerningAmount expects. A repeated pair keeps its last amount.
            kerning_[static_cast<uint32_t>(first) * 65536u + static_cast<uint32_t>(second)] = amount;
        }
    }
    return true;
}

bool BMFontConfiguration::parseBinary(const std::string& fntFile, const unsigned char* data, size_t size)
{
    // Skips the three letters that parse compared and one more byte, which is not checked.
    size_t offset = 4;
    while (offset < size)
    {
        // A header is one type byte and four size bytes. Offset is below size here, so the
        // subtraction cannot wrap.
        if (size - offset < 5)
        {
            log("BMFontConfiguration: %s: block header at %zu runs past the data", fntFile.c_str(), offset);
            return false;
        }
        const unsigned char type = data[offset];
        const uint32_t blockSize = readU32(data + offset + 1);
        offset += 5;
        // Compared with what is left, because offset + blockSize could wrap where size_t has 32
        // bits. Passing this keeps offset at or below size after the block is added at the end of
        // the loop.
        if (blockSize > size - offset)
        {
            log("BMFontConfiguration: %s: block of type %u at %zu runs past the data", fntFile.c_str(), type,
                offset - 5);
            return false;
        }
        const unsigned char* block = data + offset;
        switch (type)
        {
        case 1:
            // Byte 10 is the last one read, so a block needs 11; a shorter one leaves the padding
            // as it was.
            if (blockSize >= 11)
            {
                padding_.top = block[7];
                padding_.right = block[8];
                padding_.bottom = block[9];
                padding_.left = block[10];
            }
            break;
        case 2:
            if (blockSize >= 2)
                commonHeight_ = readU16(block);
            break;
        case 3:
        {
            // The string built below stops at the first zero byte, so one must lie inside the
            // block. Names after the first are not read.
            const void* nul = std::memchr(block, 0, blockSize);
            if (!nul)
            {
                log("BMFontConfiguration: %s: page name runs past its block", fntFile.c_str());
                return false;
            }
            const std::string name(reinterpret_cast<const char*>(block));
            if (!name.empty())
                atlasName_ = pagePath(fntFile, name);
            break;
        }
        case 4:
            // Whole records of 20 bytes only: a block of 45 bytes gives two, and the last 5 bytes
            // are ignored.
            for (uint32_t i = 0; i < blockSize / 20; ++i)
            {
                const unsigned char* record = block + i * 20;
                BMFontDef def;
                def.charID = readU32(record);
                def.rect = Rect(readU16(record + 4), readU16(record + 6), readU16(record + 8), readU16(record + 10));
                def.xOffset = readS16(record + 12);
                def.yOffset = readS16(record + 14);
                def.xAdvance = readS16(record + 16);
                addDef(def);
            }
            break;
        case 5:
            for (uint32_t i = 0; i < blockSize / 10; ++i)
            {
                const unsigned char* record = block + i * 10;
                // Only the low 16 bits of each id are used, so neither half of the key can spill
                // into the other.
                const uint32_t key = (readU32(record) & 0xFFFF) * 65536u + (readU32(record + 4) & 0xFFFF);
                kerning_[key] = readS16(record + 8);
            }
            break;
        // An unknown block type is no error; its size is enough to step over it.
        default:
            break;
        }
        offset += blockSize;
    }
    return true;
}

} // namespace e2d
