#include "core/UserDefault.h"

#include "core/Base64.h"
#include "core/FileUtils.h"
#include "core/Log.h"
#include "core/NumberConversion.h"
#include "platform/AtomicFile.h"
#include "platform/RegularFile.h"

#include <sqlite3.h>
#include <tinyxml2.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

// The store is one table of typed values. Each setter is one autocommitted statement and the
// database runs with full synchronisation, so a value is on disk when its setter returns and
// survives a crash right after; flush therefore does nothing.

namespace e2d
{

namespace
{

UserDefault* sUserDefault = nullptr;
std::string sLegacyFilePath;
bool sLegacyFilePathComputed = false;

constexpr const char* kDatabaseName = "UserDefault.sqlite";
constexpr const char* kLegacyFileName = "UserDefault.xml";

// The kind codes kept in the table; never renumber them.
enum class Kind
{
    kBool = 1,
    kInteger = 2,
    kFloat = 3,
    kDouble = 4,
    kText = 5,
    kData = 6
};

std::string cacheFolder()
{
    auto joined = [](std::string folder, const char* rest)
    {
        if (folder.back() != '/')
            folder += '/';
        return folder + rest;
    };
    const char* cacheHome = getenv("XDG_CACHE_HOME");
    if (cacheHome && cacheHome[0] == '/')
        return joined(cacheHome, "arbor/");
    const char* home = getenv("HOME");
    if (home && home[0] != '\0')
        return joined(home, ".cache/arbor/");
    return "";
}

// An element of the legacy file found for a key, with the parsed document that holds it.
struct LegacyEntry
{
    std::unique_ptr<tinyxml2::XMLDocument> document;
    tinyxml2::XMLElement* element = nullptr;
};

LegacyEntry findLegacyEntry(const char* key)
{
    LegacyEntry entry;
    const std::string& path = UserDefault::getLegacyFilePath();
    FileUtils* files = FileUtils::getInstance();
    // Looked for at every key: anything but a regular file there is logged once and ignored.
    if (!key || path.empty() || !files || isOtherThanRegularFile(path) || !files->isFileExist(path))
        return entry;

    auto document = std::make_unique<tinyxml2::XMLDocument>(true, tinyxml2::PRESERVE_WHITESPACE);
    const std::string text = files->getStringFromFile(path);
    if (text.empty())
    {
        e2d::log("can not read xml file");
        return entry;
    }
    document->Parse(text.data(), text.size());
    tinyxml2::XMLElement* root = document->RootElement();
    if (document->Error() || !root)
    {
        e2d::log("read root node error");
        return entry;
    }
    tinyxml2::XMLElement* child = root->FirstChildElement();
    if (!child)
    {
        // Every entry has moved to the store.
        remove(path.c_str());
        return entry;
    }
    for (; child; child = child->NextSiblingElement())
    {
        if (std::strcmp(child->Name(), key) == 0)
        {
            entry.element = child;
            entry.document = std::move(document);
            break;
        }
    }
    return entry;
}

void removeLegacyEntry(LegacyEntry& entry)
{
    if (!entry.element)
        return;
    entry.document->DeleteNode(entry.element);
    entry.element = nullptr;
    tinyxml2::XMLPrinter printer(nullptr, false);
    entry.document->Print(&printer);
    const size_t size = printer.CStrSize() > 0 ? static_cast<size_t>(printer.CStrSize() - 1) : 0;
    (void)writeFileAtomically(UserDefault::getLegacyFilePath(), printer.CStr(), size);
    entry.document.reset();
}

void removeLegacyKey(const char* key)
{
    LegacyEntry entry = findLegacyEntry(key);
    removeLegacyEntry(entry);
}

bool textToBool(const std::string& text)
{
    const char* c = text.c_str();
    while (*c == ' ' || *c == '\t' || *c == '\n' || *c == '\r')
        ++c;
    if (*c == '+' || *c == '-')
        ++c;
    while (*c == '0')
        ++c;
    return *c == 'Y' || *c == 'y' || *c == 'T' || *c == 't' || (*c >= '1' && *c <= '9');
}

template <typename T> std::string numberText(T value)
{
    char buffer[64];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof(buffer), value);
    return error == std::errc() ? std::string(buffer, end) : std::string();
}

// A value as the table keeps it.
struct Stored
{
    Kind kind = Kind::kInteger;
    int64_t integer = 0; // bool and int
    double real = 0;     // float and double
    std::string bytes;   // text and data

    static Stored of(Kind kind, int64_t integer) { return Stored{kind, integer, 0, {}}; }
    static Stored ofReal(Kind kind, double real) { return Stored{kind, 0, real, {}}; }
    static Stored ofBytes(Kind kind, std::string bytes) { return Stored{kind, 0, 0, std::move(bytes)}; }

    bool isNumber() const { return kind != Kind::kText && kind != Kind::kData; }
    double number() const
    {
        return kind == Kind::kFloat || kind == Kind::kDouble ? real : static_cast<double>(integer);
    }
};

// Moves the legacy entry of key into the store when its text converts (convert gives an empty
// optional when it does not, and the entry stays): the setter keeps the value and the store is
// flushed, then the entry leaves the file. An entry without text is only dropped. The value
// moved, if any.
template <typename Convert, typename Arg>
auto migrateLegacyEntry(UserDefault& self, const char* key, Convert convert, void (UserDefault::*set)(const char*, Arg))
    -> decltype(convert(""))
{
    LegacyEntry entry = findLegacyEntry(key);
    if (!entry.element)
        return std::nullopt;
    const char* text = entry.element->GetText();
    if (!text)
    {
        removeLegacyEntry(entry);
        return std::nullopt;
    }
    auto value = convert(text);
    if (value)
    {
        (self.*set)(key, *value);
        self.flush();
        removeLegacyEntry(entry);
    }
    return value;
}

bool readStored(sqlite3* db, const char* key, Stored& stored)
{
    if (!key || !db)
        return false;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT kind, value FROM settings WHERE key = ?1", -1, &statement, nullptr) != SQLITE_OK)
    {
        e2d::log("UserDefault: cannot read %s: %s", key, sqlite3_errmsg(db));
        return false;
    }
    sqlite3_bind_text(statement, 1, key, -1, SQLITE_TRANSIENT);
    bool found = false;
    if (sqlite3_step(statement) == SQLITE_ROW)
    {
        found = true;
        stored.kind = static_cast<Kind>(sqlite3_column_int(statement, 0));
        switch (stored.kind)
        {
        case Kind::kBool:
        case Kind::kInteger:
            stored.integer = sqlite3_column_int64(statement, 1);
            break;
        case Kind::kFloat:
        case Kind::kDouble:
            stored.real = sqlite3_column_double(statement, 1);
            break;
        case Kind::kText:
        case Kind::kData:
        {
            const void* bytes = sqlite3_column_blob(statement, 1);
            const int size = sqlite3_column_bytes(statement, 1);
            stored.bytes.assign(static_cast<const char*>(bytes ? bytes : ""), static_cast<size_t>(size));
            break;
        }
        default:
            // A kind this program does not know: answer as if the key were missing.
            found = false;
            break;
        }
    }
    sqlite3_finalize(statement);
    return found;
}

// A number getter's answer from what the store holds for key: numbers and text convert, bytes
// give the default.
template <typename T, typename FromNumber, typename FromText>
T readNumber(sqlite3* db, const char* key, T defaultValue, FromNumber fromNumber, FromText fromText)
{
    Stored stored;
    if (!readStored(db, key, stored))
        return defaultValue;
    if (stored.isNumber())
        return fromNumber(stored.number());
    return stored.kind == Kind::kText ? fromText(stored.bytes) : defaultValue;
}

// Whether the value landed in the store; a failure is described in *error when error is given,
// else logged.
bool writeStored(sqlite3* db, const char* key, const Stored& stored, std::string* error = nullptr)
{
    const auto fail = [key, error](const char* why)
    {
        const std::string line = std::string("cannot store ") + key + ": " + why;
        if (error)
            *error = line;
        else
            e2d::log("UserDefault: %s", line.c_str());
        return false;
    };
    if (!key)
    {
        e2d::log("UserDefault: a value without a key is not stored");
        return false;
    }
    if (!db)
        return false;
    if (const int injected = writeStepError(key))
        return fail(strerror(injected));
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO settings(key, kind, value) VALUES(?1, ?2, ?3)", -1, &statement,
                           nullptr) != SQLITE_OK)
        return fail(sqlite3_errmsg(db));
    sqlite3_bind_text(statement, 1, key, -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(statement, 2, static_cast<int>(stored.kind));
    switch (stored.kind)
    {
    case Kind::kBool:
    case Kind::kInteger:
        sqlite3_bind_int64(statement, 3, stored.integer);
        break;
    case Kind::kFloat:
    case Kind::kDouble:
        sqlite3_bind_double(statement, 3, stored.real);
        break;
    case Kind::kText:
        sqlite3_bind_text(statement, 3, stored.bytes.data(), static_cast<int>(stored.bytes.size()), SQLITE_TRANSIENT);
        break;
    case Kind::kData:
        sqlite3_bind_blob(statement, 3, stored.bytes.data(), static_cast<int>(stored.bytes.size()), SQLITE_TRANSIENT);
        break;
    }
    const bool stepped = sqlite3_step(statement) == SQLITE_DONE;
    if (!stepped)
        fail(sqlite3_errmsg(db));
    sqlite3_finalize(statement);
    return stepped;
}

} // namespace

UserDefault* UserDefault::getInstance()
{
    if (!sLegacyFilePathComputed)
    {
        const std::string folder = cacheFolder();
        sLegacyFilePath = folder.empty() ? "" : folder + kLegacyFileName;
        sLegacyFilePathComputed = true;
    }
    if (!sUserDefault)
        sUserDefault = new UserDefault();
    return sUserDefault;
}

void UserDefault::destroyInstance()
{
    delete sUserDefault;
    sUserDefault = nullptr;
    // A new instance looks for the legacy file again, wherever the cache folder now is.
    sLegacyFilePathComputed = false;
}

UserDefault::~UserDefault()
{
    if (db_)
        sqlite3_close_v2(db_);
}

const std::string& UserDefault::getLegacyFilePath()
{
    return sLegacyFilePath;
}

std::string UserDefault::getDatabasePath()
{
    FileUtils* files = FileUtils::getInstance();
    const std::string folder = files ? files->getWritablePath() : "";
    return folder.empty() ? "" : folder + kDatabaseName;
}

sqlite3* UserDefault::database()
{
    if (db_ || openFailed_)
        return db_;
    const std::string path = getDatabasePath();
    const char* const kSchema = "PRAGMA journal_mode=WAL;"
                                "PRAGMA synchronous=FULL;"
                                "CREATE TABLE IF NOT EXISTS settings("
                                "key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value);";
    // SQLite would block on a named pipe's first read; a store that is no file is missing, and
    // every call answers with its default (the helper has logged it).
    if (isOtherThanRegularFile(path))
    {
        openFailed_ = true;
        return nullptr;
    }
    if (path.empty() ||
        sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK ||
        sqlite3_busy_timeout(db_, 2000) != SQLITE_OK ||
        sqlite3_exec(db_, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK)
    {
        // Logged once: every later call answers with its default.
        e2d::log("UserDefault: cannot open the settings store %s: %s", path.c_str(),
                 db_ ? sqlite3_errmsg(db_) : "no writable path");
        sqlite3_close_v2(db_);
        db_ = nullptr;
        openFailed_ = true;
        return nullptr;
    }
    return db_;
}

bool UserDefault::getBoolForKey(const char* key, bool defaultValue)
{
    const auto migrated = migrateLegacyEntry(
        *this, key, [](const char* text) { return std::optional<bool>(std::strcmp(text, "true") == 0); },
        &UserDefault::setBoolForKey);
    if (migrated)
        return *migrated;
    return readNumber(database(), key, defaultValue, [](double number) { return number != 0; }, textToBool);
}

int UserDefault::getIntegerForKey(const char* key, int defaultValue)
{
    // atoi's overflow is undefined; the saturating parse agrees with it everywhere else.
    const auto migrated = migrateLegacyEntry(
        *this, key, [](const char* text) { return std::optional<int>(textToInt(text)); },
        &UserDefault::setIntegerForKey);
    if (migrated)
        return *migrated;
    return readNumber(database(), key, defaultValue, clampToInt, textToInt);
}

float UserDefault::getFloatForKey(const char* key, float defaultValue)
{
    const auto migrated = migrateLegacyEntry(
        *this, key, [](const char* text) { return std::optional<float>(static_cast<float>(atof(text))); },
        &UserDefault::setFloatForKey);
    if (migrated)
        return *migrated;
    return readNumber(
        database(), key, defaultValue, [](double number) { return static_cast<float>(number); },
        [](const std::string& text) { return static_cast<float>(atof(text.c_str())); });
}

double UserDefault::getDoubleForKey(const char* key, double defaultValue)
{
    const auto migrated = migrateLegacyEntry(
        *this, key, [](const char* text) { return std::optional<double>(atof(text)); },
        &UserDefault::setDoubleForKey);
    if (migrated)
        return *migrated;
    return readNumber(
        database(), key, defaultValue, [](double number) { return number; },
        [](const std::string& text) { return atof(text.c_str()); });
}

std::string UserDefault::getStringForKey(const char* key, const std::string& defaultValue)
{
    auto migrated = migrateLegacyEntry(
        *this, key, [](const char* text) { return std::optional<std::string>(text); },
        &UserDefault::setStringForKey);
    if (migrated)
        return std::move(*migrated);
    Stored stored;
    if (!readStored(database(), key, stored))
        return defaultValue;
    // A number read as text gives its decimal form.
    switch (stored.kind)
    {
    case Kind::kText:
        return stored.bytes;
    case Kind::kBool:
    case Kind::kInteger:
        return std::to_string(stored.integer);
    case Kind::kFloat:
        return numberText(static_cast<float>(stored.real));
    case Kind::kDouble:
        return numberText(stored.real);
    case Kind::kData:
        break;
    }
    return defaultValue;
}

Data UserDefault::getDataForKey(const char* key, const Data& defaultValue)
{
    auto migrated = migrateLegacyEntry(
        *this, key,
        [](const char* text)
        {
            unsigned char* decoded = nullptr;
            const unsigned int size = base64Decode(reinterpret_cast<const unsigned char*>(text),
                                                   static_cast<unsigned int>(std::strlen(text)), &decoded);
            // Text that does not decode stays in the file; the store answers instead.
            std::optional<Data> value;
            if (decoded)
                value.emplace().fastSet(decoded, size);
            return value;
        },
        &UserDefault::setDataForKey);
    if (migrated)
        return std::move(*migrated);
    Stored stored;
    if (!readStored(database(), key, stored) || stored.kind != Kind::kData)
        return defaultValue;
    Data value;
    value.copy(reinterpret_cast<const unsigned char*>(stored.bytes.data()), static_cast<int64_t>(stored.bytes.size()));
    return value;
}

void UserDefault::setBoolForKey(const char* key, bool value)
{
    removeLegacyKey(key);
    lastWriteSucceeded_ = writeStored(database(), key, Stored::of(Kind::kBool, value ? 1 : 0));
}

void UserDefault::setIntegerForKey(const char* key, int value)
{
    removeLegacyKey(key);
    lastWriteSucceeded_ = writeStored(database(), key, Stored::of(Kind::kInteger, value));
}

void UserDefault::setFloatForKey(const char* key, float value)
{
    removeLegacyKey(key);
    lastWriteSucceeded_ = writeStored(database(), key, Stored::ofReal(Kind::kFloat, value));
}

void UserDefault::setDoubleForKey(const char* key, double value)
{
    removeLegacyKey(key);
    lastWriteSucceeded_ = writeStored(database(), key, Stored::ofReal(Kind::kDouble, value));
}

void UserDefault::setStringForKey(const char* key, const std::string& value)
{
    removeLegacyKey(key);
    lastWriteSucceeded_ = writeStored(database(), key, Stored::ofBytes(Kind::kText, value));
}

void UserDefault::setDataForKey(const char* key, const Data& value)
{
    removeLegacyKey(key);
    const char* bytes = reinterpret_cast<const char*>(value.getBytes());
    lastWriteSucceeded_ = writeStored(
        database(), key,
        Stored::ofBytes(Kind::kData, bytes ? std::string(bytes, static_cast<size_t>(value.getSize())) : std::string()));
}

bool UserDefault::setStringsForKeys(const std::vector<std::pair<std::string, std::string>>& entries,
                                    std::string* error)
{
    std::string failure;
    for (const auto& entry : entries)
        removeLegacyKey(entry.first.c_str());
    sqlite3* db = database();
    bool stored = db != nullptr;
    if (!stored)
        failure = "the settings store cannot be opened";
    // IMMEDIATE: the write lock is taken now, so the commit cannot meet another writer's.
    if (stored && sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
    {
        failure = std::string("cannot begin a transaction: ") + sqlite3_errmsg(db);
        stored = false;
    }
    const bool begun = stored;
    for (size_t i = 0; stored && i < entries.size(); ++i)
        stored = writeStored(db, entries[i].first.c_str(), Stored::ofBytes(Kind::kText, entries[i].second), &failure);
    if (stored)
    {
        if (const int injected = writeStepError(""))
        {
            failure = std::string("cannot commit: ") + strerror(injected);
            stored = false;
        }
        else if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        {
            failure = std::string("cannot commit: ") + sqlite3_errmsg(db);
            stored = false;
        }
    }
    // A failed COMMIT (a full disk) leaves the transaction open: nothing of it may land later.
    if (!stored && begun)
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    lastWriteSucceeded_ = stored;
    if (!stored)
    {
        if (error)
            *error = failure;
        else
            e2d::log("UserDefault: %s", failure.c_str());
    }
    return stored;
}

void UserDefault::flush()
{
    // Every setter has already committed durably.
}

} // namespace e2d
