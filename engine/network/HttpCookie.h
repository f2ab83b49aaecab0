#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace e2d::network {

// One stored cookie, as a line of the cookie file holds it.
struct CookieRecord
{
    std::string domain;
    bool tailmatch = false; // the domain's subdomains match too
    std::string path;
    bool secure = false; // sent over https only
    std::string name;
    std::string value;
    std::string expires; // seconds since 1970 as decimal text; "0" for a session cookie
};

// The HTTP client's cookie store: records in insertion order, kept in a cookie file of the
// Netscape format (seven tab-separated fields a line). No lock of its own: its owner guards it.
class HttpCookie
{
public:
    // The store of the file at fullPath; call `readFile` to load what it holds.
    explicit HttpCookie(std::string fullPath);

    const std::string& getPath() const { return path_; }
    const std::vector<CookieRecord>& getCookies() const { return cookies_; }

    // Adds the records of the cookie file; a missing file is an empty store. False when the file
    // exists but cannot be read.
    [[nodiscard]] bool readFile();
    // Adds the records of cookie-file text; malformed lines are skipped with a log line. Returns
    // the number of records taken.
    size_t readFromText(std::string_view text);
    // One cookie-file line (no line end) into a record; false when it is not one.
    static bool parseLine(std::string_view line, CookieRecord& out);

    // The first record whose cookie belongs with url: the URL's host equals the domain (or is a
    // subdomain of it when the record tail-matches), its path starts with the record's path,
    // and a secure record needs https. Null when none does or the URL cannot be read.
    const CookieRecord* findCookieForUrl(const std::string& url) const;

    // The first record with an equal domain takes every field of record; otherwise record is
    // appended. A record with a tab, CR or LF in a field is refused (false): it would break the
    // file's lines.
    bool updateOrAddCookie(const CookieRecord& record);

    // Replaces the cookie file atomically. On failure logs, returns false and keeps the old file.
    [[nodiscard]] bool writeFile() const;
    // The file's whole text.
    std::string toText() const;
    // One record as a cookie-file line, without line end.
    static std::string toLine(const CookieRecord& record);

private:
    std::string path_;
    std::vector<CookieRecord> cookies_;
};

} // namespace e2d::network
