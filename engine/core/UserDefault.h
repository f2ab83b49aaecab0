#pragma once

#include "core/Data.h"

#include <string>
#include <utility>
#include <vector>

struct sqlite3;

namespace e2d
{

// The engine's key-value settings store: typed values under text keys, kept in an SQLite
// database under the writable path. Every write is durable before it returns, so flush has
// nothing left to do. Entries of the legacy settings file "UserDefault.xml" (in the cache folder)
// move into the store one key at a time, as keys are read or written.
class UserDefault
{
public:
    static UserDefault* getInstance();
    static void destroyInstance();

    // The getters return the stored value, else the default. A missing or null key gives the
    // default.
    virtual bool getBoolForKey(const char* key, bool defaultValue);
    int getIntegerForKey(const char* key) { return getIntegerForKey(key, 0); }
    virtual int getIntegerForKey(const char* key, int defaultValue);
    virtual float getFloatForKey(const char* key, float defaultValue);
    virtual double getDoubleForKey(const char* key, double defaultValue);
    std::string getStringForKey(const char* key) { return getStringForKey(key, ""); }
    virtual std::string getStringForKey(const char* key, const std::string& defaultValue);
    virtual Data getDataForKey(const char* key, const Data& defaultValue);

    // A null key is logged and stores nothing.
    virtual void setBoolForKey(const char* key, bool value);
    virtual void setIntegerForKey(const char* key, int value);
    virtual void setFloatForKey(const char* key, float value);
    virtual void setDoubleForKey(const char* key, double value);
    virtual void setStringForKey(const char* key, const std::string& value);
    virtual void setDataForKey(const char* key, const Data& value);

    // Stores every text under its key in one transaction: all of them land or, on a failure or a
    // kill before the end, none. Whether they landed; a failure is described in *error when error
    // is given, else logged.
    bool setStringsForKeys(const std::vector<std::pair<std::string, std::string>>& entries,
                           std::string* error = nullptr);

    virtual void flush();
    // Whether the latest setter stored its value: false when the key was null, the store could
    // not be opened or the write failed (a full disk).
    bool lastWriteSucceeded() const { return lastWriteSucceeded_; }

    virtual ~UserDefault();

    // Where the legacy file is looked for: <cache folder>/UserDefault.xml, the cache folder
    // being $XDG_CACHE_HOME/arbor/ or $HOME/.cache/arbor/.
    static const std::string& getLegacyFilePath();
    // The database file: <writable path>UserDefault.sqlite.
    static std::string getDatabasePath();

private:
    UserDefault() = default;

    // The open database, or null (logged once) when it cannot be opened.
    sqlite3* database();

    sqlite3* db_ = nullptr; // owned; opened on first use
    bool openFailed_ = false;
    bool lastWriteSucceeded_ = true;
};

} // namespace e2d
