#pragma once

#include "core/Ref.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The JSON object a save part is written into and read from; its keys iterate in byte order.
using JsonObject = nlohmann::json::object_t;

// Base of the save parts. Each part is one JSON object, kept twice with the same text: in the file
// <writable path><file name> and in the settings store under the file name. The text is the
// compact JSON with every space written as "[[space]]", then passed through a position-keyed
// character scramble. The object also carries the save's sequence number under "#seq", one higher
// at every save, so when one of the two writes failed (or a crash fell between them) a load can
// tell which copy is newer. Main thread only.
class CSavedataBase : public e2d::Ref
{
public:
    CSavedataBase() = default;
    ~CSavedataBase() override = default;

    // Writes the part when it is dirty or force is set (else does nothing and returns true): the
    // file first, atomically, then the store, whatever became of the file, both with the next
    // sequence number. The result is whether the file was written; only then is the part clean
    // again.
    virtual bool save(bool force);
    // The store's text; the file's instead when the store holds none, or one that cannot be read,
    // or an older one than the file's whole text (a lower sequence; a tie keeps the store's). No
    // file and no store text is a new game: true, with the part unchanged. A text that cannot be
    // read is reported ("1", or "2" for an empty file) and leaves the part unchanged; a file
    // passed over for a whole store text is not reported.
    virtual bool load();
    // The load of a part whose save folder ties its parts together: committed is the generation of
    // the last save the settings store took whole. The store's text, which always belongs to a
    // whole save; the file's only when the store has none that can be read and the file belongs
    // to a committed save (a sequence no higher than committed). A file that does not match the
    // store's text (one written by a save that never committed, or left behind by a failed write)
    // marks the part dirty, so the next save writes both again. Reports as load does.
    bool loadCommitted(std::uint32_t committed);
    // Puts every stored value under its key.
    virtual void writeObject(JsonObject& object) const = 0;
    // Takes every value whose key is present; a missing key keeps the value the part holds.
    virtual void readObject(const JsonObject& object) = 0;
    virtual std::string getFileName() const = 0;

    bool isDirty() const { return dirty_; }
    // After a save of the whole root: the part is stored.
    void markSaved() { dirty_ = false; }

    // The highest sequence number this part has written or read.
    std::uint32_t getSequence() const { return sequence_; }
    // The stored text of the part's next save, which carries the sequence given (the root's save
    // generation).
    std::string makeSaveText(std::uint32_t sequence);
    // The file's text when the last load took the file over the store's copy; "" otherwise.
    const std::string& getTextTakenFromFile() const { return textTakenFromFile_; }

    // <writable path><file name>; "" when the file utilities cannot start.
    std::string getFilePath() const;
    // The stored text of the part as it is now, with the sequence number of its last save or load:
    // JSON, space escape, scramble.
    std::string makeSaveText() const;

    // Unscrambles, restores the spaces, parses and hands the object to readObject. Text that does
    // not parse to an object is reported and changes nothing. Keys whose JSON type is not the one
    // the part writes keep their values and are reported once; the rest of the object still loads.
    // The part's sequence number rises to the text's when that is higher.
    [[nodiscard]] bool parseText(const std::string& raw);
    // False, with no report, when the store holds nothing under fileName.
    [[nodiscard]] bool loadFromStore(const std::string& fileName);
    // True with the part unchanged when the file cannot be opened.
    [[nodiscard]] bool loadFromFile(const std::string& path);

    // Its own inverse for every text without a space and without 0x7F.
    static std::string scramble(const std::string& text);
    // Replaces the file atomically; a failure is logged and leaves the old file whole.
    [[nodiscard]] static bool writeFile(const std::string& path, const std::string& text);
    // Stores the text under key and flushes the store; whether the store took it.
    [[nodiscard]] static bool writeStore(const std::string& key, const std::string& text);

    // Typed writers; each replaces what the key held. The ...At forms append "_<index>" to key.
    static void putUInt(JsonObject& object, std::uint32_t value, const std::string& key);
    static void putBool(JsonObject& object, bool value, const std::string& key);
    static void putFloat(JsonObject& object, const std::string& key, float value);
    static void putString(JsonObject& object, const std::string& value, const std::string& key);
    static void putUIntAt(JsonObject& object, std::uint32_t value, const std::string& key, std::uint32_t index);
    static void putBoolAt(JsonObject& object, bool value, const std::string& key, std::uint32_t index);
    static void putFloatAt(JsonObject& object, const std::string& key, std::uint32_t index, float value);

    // Typed readers; each writes to out only when the key holds a value of its type. A number
    // read as unsigned loses its fraction and is held to 0 to 4294967295.
    static void getUInt(const JsonObject& object, std::uint32_t* out, const std::string& key);
    static void getBool(const JsonObject& object, bool* out, const std::string& key);
    static void getFloat(const JsonObject& object, float* out, const std::string& key);
    static void getString(const JsonObject& object, std::string* out, const std::string& key);
    static void getUIntAt(const JsonObject& object, std::uint32_t* out, const std::string& key, std::uint32_t index);
    static void getBoolAt(const JsonObject& object, bool* out, const std::string& key, std::uint32_t index);
    static void getFloatAt(const JsonObject& object, float* out, const std::string& key, std::uint32_t index);

    // key followed by "_<index>" in decimal.
    static std::string indexedKey(const std::string& key, std::uint32_t index);

protected:
    void markDirty() { dirty_ = true; }
    // Stores a value and marks the part for the next save.
    template <typename T, typename V> void assign(T& field, V&& value)
    {
        field = std::forward<V>(value);
        dirty_ = true;
    }

    // The accessor rules every part follows: add in 32-bit unsigned arithmetic, then the bound;
    // sub never below 0.
    static std::uint32_t boundedAdd(std::uint32_t value, std::uint32_t n, std::uint32_t bound)
    {
        const std::uint32_t sum = value + n;
        return sum < bound ? sum : bound;
    }
    static std::uint32_t flooredSub(std::uint32_t value, std::uint32_t n) { return value - (n < value ? n : value); }

    // The record under id in a part's map, or null.
    template <typename Map> static auto findIn(Map& units, std::uint32_t id) -> decltype(&units.begin()->second)
    {
        const auto found = units.find(id);
        return found != units.end() ? &found->second : nullptr;
    }
    // Copies of the records that pass, in ascending ID.
    template <typename Map, typename Pred>
    static std::vector<typename Map::mapped_type> copiesWhere(const Map& units, Pred pred)
    {
        std::vector<typename Map::mapped_type> result;
        for (const auto& entry : units)
        {
            if (pred(entry.second))
            {
                result.push_back(entry.second);
            }
        }
        return result;
    }
    // The sum of one field over every record, in 32-bit unsigned arithmetic.
    template <typename Map, typename Field>
    static std::uint32_t sumOver(const Map& units, Field Map::mapped_type::*field)
    {
        std::uint32_t sum = 0;
        for (const auto& entry : units)
        {
            sum += entry.second.*field;
        }
        return sum;
    }

private:
    // The file's text as load reads it, decoded; found is false when there is no file to read.
    bool decodeFile(std::string& text, JsonObject& object, bool report, bool& found) const;
    // Unscrambles, restores the spaces and parses; text that is not an object is logged, reported
    // when report is set, and gives false.
    bool decodeText(const std::string& raw, JsonObject& object, bool report) const;
    // readObject, the report of mistyped keys, and the sequence number.
    void applyObject(const JsonObject& object);
    // The highest sequence number of the two copies as they are stored; 0 for none.
    std::uint32_t storedSequence() const;

    bool dirty_ = false;
    // The highest sequence number this part has written or read.
    std::uint32_t sequence_ = 0;
    // False until a load or save has taken the stored copies' sequence numbers into account.
    bool sequenceKnown_ = false;
    std::string textTakenFromFile_;
};
