#pragma once

#include <string>

namespace arbor::test {

// A property-list document around body, and one whose root dictionary holds body.
inline std::string plistDocument(const std::string& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" + body + "</plist>";
}

inline std::string plistDict(const std::string& body)
{
    return plistDocument("<dict>" + body + "</dict>") + "\n";
}

} // namespace arbor::test
