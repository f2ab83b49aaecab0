#include "data/CSavedataBase.h"

#include "app/CArborServerSystem.h"
#include "core/FileUtils.h"
#include "core/Log.h"
#include "core/UserDefault.h"
#include "library/JsonText.h"
#include "library/StringUtility.h"
#include "platform/AtomicFile.h"
#include "platform/RegularFile.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {

const std::string kSpace = " ";
const std::string kSpaceEscape = "[[space]]";
// No part's key starts with "#", so the sequence number never meets a stored value.
const std::string kSequenceKey = "#seq";

// The scramble's key: one 5-bit value per position, repeating every 29 positions (a prime, so the
// cycle never lines up with the short keys and record numbers of the format).
constexpr unsigned char kScrambleKey[] = {
    0x13, 0x05, 0x1c, 0x0a, 0x17, 0x02, 0x1e, 0x0d, 0x08, 0x19, 0x11, 0x06, 0x1b, 0x0f, 0x03,
    0x14, 0x1d, 0x09, 0x01, 0x16, 0x0c, 0x1f, 0x07, 0x12, 0x0e, 0x18, 0x04, 0x1a, 0x10,
};
constexpr std::size_t kScrambleKeyLength = sizeof(kScrambleKey);

// The JSON kind of a value, with every number alike.
enum class JsonKind
{
    kNumber,
    kBool,
    kString,
    kOther,
};

JsonKind kindOf(const nlohmann::json& value)
{
    if (value.is_number())
    {
        return JsonKind::kNumber;
    }
    if (value.is_boolean())
    {
        return JsonKind::kBool;
    }
    if (value.is_string())
    {
        return JsonKind::kString;
    }
    return JsonKind::kOther;
}

// Keys of stored that the part writes with another JSON kind.
bool hasMistypedKey(const JsonObject& stored, const JsonObject& expected)
{
    for (const auto& [key, value] : stored)
    {
        const auto found = expected.find(key);
        if (found != expected.end() && kindOf(found->second) != kindOf(value))
        {
            return true;
        }
    }
    return false;
}

const nlohmann::json* findValue(const JsonObject& object, const std::string& key)
{
    const auto found = object.find(key);
    return found != object.end() ? &found->second : nullptr;
}

void reportLoadError(const char* value)
{
    CArborServerSystem::getInstance()->reportLoadError(value);
}

// A save from before sequence numbers has none: 0, older than every save since.
std::uint32_t sequenceOf(const JsonObject& object)
{
    std::uint32_t sequence = 0;
    CSavedataBase::getUInt(object, &sequence, kSequenceKey);
    return sequence;
}

// The file's first whitespace-delimited word (the format itself holds no whitespace); false when
// the file is missing, is not a regular file (a folder or a pipe in its place) or cannot be read.
bool readFileWord(const std::string& path, std::string& word)
{
    std::string contents;
    if (!e2d::readRegularFile(path, contents))
    {
        return false;
    }
    const auto isSpace = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    std::size_t begin = 0;
    while (begin < contents.size() && isSpace(contents[begin]))
    {
        ++begin;
    }
    std::size_t end = begin;
    while (end < contents.size() && !isSpace(contents[end]))
    {
        ++end;
    }
    word = contents.substr(begin, end - begin);
    return true;
}

std::string storedText(const std::string& key)
{
    e2d::UserDefault* store = e2d::UserDefault::getInstance();
    return store != nullptr ? store->getStringForKey(key.c_str(), "") : std::string();
}

} // namespace

bool CSavedataBase::save(bool force)
{
    if (!force && !dirty_)
    {
        return true;
    }
    if (!sequenceKnown_)
    {
        // A part saved without a load must still outrank the copies already stored.
        sequence_ = std::max(sequence_, storedSequence());
        sequenceKnown_ = true;
    }
    // Held at the top: equal numbers still load (the store's copy), only the ordering weakens.
    if (sequence_ < std::numeric_limits<std::uint32_t>::max())
    {
        ++sequence_;
    }
    const std::string text = makeSaveText();
    const bool written = writeFile(getFilePath(), text);
    const bool stored = writeStore(getFileName(), text);
    if (written)
    {
        dirty_ = false;
    }
    else
    {
        e2d::log("CSavedataBase: [%s] save failed; the part stays unsaved", getFileName().c_str());
    }
    if (!stored)
    {
        // The file's higher sequence number makes the next load pass over the stale store copy.
        e2d::log("CSavedataBase: [%s] the settings store kept its older copy", getFileName().c_str());
    }
    return written;
}

bool CSavedataBase::load()
{
    textTakenFromFile_.clear();
    sequenceKnown_ = true;
    JsonObject fromStore;
    const std::string text = storedText(getFileName());
    if (text.empty() || !decodeText(text, fromStore, true))
    {
        std::string word;
        JsonObject fromFile;
        bool found = false;
        if (!decodeFile(word, fromFile, true, found))
        {
            return !found;
        }
        applyObject(fromFile);
        textTakenFromFile_ = word;
        return true;
    }
    // The copies differ only when a write failed or a crash fell between them: the file then
    // holds the newer state exactly when its sequence number is higher.
    JsonObject fromFile;
    std::string word;
    bool found = false;
    const bool fileWhole = decodeFile(word, fromFile, false, found);
    if (fileWhole && sequenceOf(fromFile) > sequenceOf(fromStore))
    {
        applyObject(fromFile);
        textTakenFromFile_ = word;
    }
    else
    {
        applyObject(fromStore);
        if (fileWhole)
        {
            sequence_ = std::max(sequence_, sequenceOf(fromFile));
        }
    }
    return true;
}

bool CSavedataBase::loadCommitted(std::uint32_t committed)
{
    textTakenFromFile_.clear();
    sequenceKnown_ = true;
    JsonObject fromStore;
    const std::string text = storedText(getFileName());
    const bool storeWhole = !text.empty() && decodeText(text, fromStore, true);
    // The file is reported only when it is the copy the load needs.
    JsonObject fromFile;
    std::string word;
    bool found = false;
    const bool fileWhole = decodeFile(word, fromFile, !storeWhole, found);
    if (fileWhole)
    {
        // Also a save that never committed: the next generation must pass it.
        sequence_ = std::max(sequence_, sequenceOf(fromFile));
    }
    if (storeWhole)
    {
        applyObject(fromStore);
        if (!fileWhole || sequenceOf(fromFile) != sequenceOf(fromStore))
        {
            markDirty();
        }
        return true;
    }
    if (!found)
    {
        if (!text.empty())
        {
            markDirty();
        }
        return true;
    }
    markDirty();
    if (!fileWhole)
    {
        return false;
    }
    // A file ahead of the last commit was written by a save that a kill or a failure stopped.
    if (sequenceOf(fromFile) <= committed)
    {
        applyObject(fromFile);
        textTakenFromFile_ = word;
    }
    return true;
}

std::string CSavedataBase::getFilePath() const
{
    // Without the file utilities there is no writable folder, and no path: nothing is written
    // beside the working directory.
    e2d::FileUtils* files = e2d::FileUtils::getInstance();
    return files != nullptr ? files->getWritablePath() + getFileName() : std::string();
}

std::string CSavedataBase::makeSaveText(std::uint32_t sequence)
{
    sequence_ = sequence;
    sequenceKnown_ = true;
    return makeSaveText();
}

std::string CSavedataBase::makeSaveText() const
{
    JsonObject object;
    writeObject(object);
    putUInt(object, sequence_, kSequenceKey);
    return scramble(replaceAll(serializeJson(nlohmann::json(std::move(object))), kSpace, kSpaceEscape));
}

bool CSavedataBase::parseText(const std::string& raw)
{
    JsonObject object;
    if (!decodeText(raw, object, true))
    {
        return false;
    }
    applyObject(object);
    return true;
}

bool CSavedataBase::decodeText(const std::string& raw, JsonObject& object, bool report) const
{
    const std::string text = replaceAll(scramble(raw), kSpaceEscape, kSpace);
    nlohmann::json value;
    std::string error;
    if (!parseJson(text, value, error) || !value.is_object())
    {
        if (error.empty())
        {
            error = "not an object";
        }
        e2d::log("CSavedataBase: [%s] cannot read the stored text: %s", getFileName().c_str(), error.c_str());
        if (report)
        {
            reportLoadError(raw.empty() ? "2" : "1");
        }
        return false;
    }
    object = std::move(value.get_ref<JsonObject&>());
    return true;
}

void CSavedataBase::applyObject(const JsonObject& object)
{
    readObject(object);
    sequence_ = std::max(sequence_, sequenceOf(object));
    // What the part would write names the JSON kind of each of its keys.
    JsonObject expected;
    writeObject(expected);
    if (hasMistypedKey(object, expected))
    {
        e2d::log("CSavedataBase: [%s] values of the wrong type were skipped", getFileName().c_str());
        reportLoadError("1");
    }
}

std::uint32_t CSavedataBase::storedSequence() const
{
    std::uint32_t sequence = 0;
    JsonObject object;
    const std::string text = storedText(getFileName());
    if (!text.empty() && decodeText(text, object, false))
    {
        sequence = sequenceOf(object);
    }
    std::string word;
    bool found = false;
    if (decodeFile(word, object, false, found))
    {
        sequence = std::max(sequence, sequenceOf(object));
    }
    return sequence;
}

bool CSavedataBase::loadFromStore(const std::string& fileName)
{
    const std::string text = storedText(fileName);
    if (text.empty())
    {
        return false;
    }
    return parseText(text);
}

bool CSavedataBase::loadFromFile(const std::string& path)
{
    std::string word;
    if (!readFileWord(path, word))
    {
        return true;
    }
    return parseText(word);
}

bool CSavedataBase::decodeFile(std::string& text, JsonObject& object, bool report, bool& found) const
{
    found = readFileWord(getFilePath(), text);
    return found && decodeText(text, object, report);
}

std::string CSavedataBase::scramble(const std::string& text)
{
    std::string out = text;
    for (std::size_t i = 0; i < out.size(); ++i)
    {
        const auto b = static_cast<unsigned char>(out[i]);
        const auto x = static_cast<unsigned char>(b ^ kScrambleKey[i % kScrambleKeyLength]);
        if (x >= 0x21 && x <= 0x7E)
        {
            out[i] = static_cast<char>(x);
        }
    }
    return out;
}

bool CSavedataBase::writeFile(const std::string& path, const std::string& text)
{
    return e2d::writeFileAtomically(path, text.data(), text.size());
}

bool CSavedataBase::writeStore(const std::string& key, const std::string& text)
{
    e2d::UserDefault* store = e2d::UserDefault::getInstance();
    if (store == nullptr)
    {
        return false;
    }
    store->setStringForKey(key.c_str(), text);
    const bool stored = store->lastWriteSucceeded();
    store->flush();
    return stored;
}

std::string CSavedataBase::indexedKey(const std::string& key, std::uint32_t index)
{
    return key + "_" + std::to_string(index);
}

void CSavedataBase::putUInt(JsonObject& object, std::uint32_t value, const std::string& key)
{
    object[key] = static_cast<double>(value);
}

void CSavedataBase::putBool(JsonObject& object, bool value, const std::string& key)
{
    object[key] = value;
}

void CSavedataBase::putFloat(JsonObject& object, const std::string& key, float value)
{
    object[key] = static_cast<double>(value);
}

void CSavedataBase::putString(JsonObject& object, const std::string& value, const std::string& key)
{
    object[key] = value;
}

void CSavedataBase::putUIntAt(JsonObject& object, std::uint32_t value, const std::string& key, std::uint32_t index)
{
    putUInt(object, value, indexedKey(key, index));
}

void CSavedataBase::putBoolAt(JsonObject& object, bool value, const std::string& key, std::uint32_t index)
{
    putBool(object, value, indexedKey(key, index));
}

void CSavedataBase::putFloatAt(JsonObject& object, const std::string& key, std::uint32_t index, float value)
{
    putFloat(object, indexedKey(key, index), value);
}

void CSavedataBase::getUInt(const JsonObject& object, std::uint32_t* out, const std::string& key)
{
    const nlohmann::json* value = findValue(object, key);
    if (value == nullptr || !value->is_number())
    {
        return;
    }
    const double number = value->get<double>();
    // Comparisons first: converting an out-of-range double to an integer is undefined.
    if (!(number > 0.0))
    {
        *out = 0;
    }
    else if (number >= 4294967295.0)
    {
        *out = 0xFFFFFFFFU;
    }
    else
    {
        *out = static_cast<std::uint32_t>(number);
    }
}

void CSavedataBase::getBool(const JsonObject& object, bool* out, const std::string& key)
{
    const nlohmann::json* value = findValue(object, key);
    if (value != nullptr && value->is_boolean())
    {
        *out = value->get<bool>();
    }
}

void CSavedataBase::getFloat(const JsonObject& object, float* out, const std::string& key)
{
    const nlohmann::json* value = findValue(object, key);
    if (value == nullptr || !value->is_number())
    {
        return;
    }
    const double number = value->get<double>();
    // A double beyond the float range would be undefined to convert; it becomes the largest float.
    constexpr double kFloatMax = 3.4028234663852886e38;
    *out = number > kFloatMax    ? static_cast<float>(kFloatMax)
           : number < -kFloatMax ? static_cast<float>(-kFloatMax)
                                 : static_cast<float>(number);
}

void CSavedataBase::getString(const JsonObject& object, std::string* out, const std::string& key)
{
    const nlohmann::json* value = findValue(object, key);
    if (value != nullptr && value->is_string())
    {
        *out = value->get<std::string>();
    }
}

void CSavedataBase::getUIntAt(const JsonObject& object, std::uint32_t* out, const std::string& key, std::uint32_t index)
{
    getUInt(object, out, indexedKey(key, index));
}

void CSavedataBase::getBoolAt(const JsonObject& object, bool* out, const std::string& key, std::uint32_t index)
{
    getBool(object, out, indexedKey(key, index));
}

void CSavedataBase::getFloatAt(const JsonObject& object, float* out, const std::string& key, std::uint32_t index)
{
    getFloat(object, out, indexedKey(key, index));
}
