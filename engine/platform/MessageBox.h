#pragma once

#include <string>
#include <vector>

// The system alert with one "OK" button. This platform has no alert: the call logs the alert,
// records it where tests can read it and returns at once. Main thread only.

namespace e2d {

// A null message or title shows as empty text.
void showMessageBox(const char* message, const char* title);

struct MessageBoxRecord
{
    std::string title;
    std::string message;
};

// Every alert shown so far, oldest first.
const std::vector<MessageBoxRecord>& shownMessageBoxes();
void clearShownMessageBoxes();

} // namespace e2d
