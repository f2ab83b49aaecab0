/*
 * Each alert is logged and appended to one list shared by the whole process, which callers read by
 * reference and can empty.
 */
#include "platform/MessageBox.h"

#include "core/Log.h"

namespace e2d {
namespace {

std::vector<MessageBoxRecord>& records()
{
    static std::vector<MessageBoxRecord> shown;
    return shown;
}

} // namespace

void showMessageBox(const char* message, const char* title)
{
    MessageBoxRecord record{title ? title : "", message ? message : ""};
    log("MessageBox: [%s] %s (OK)", record.title.c_str(), record.message.c_str());
    // Logging comes first because the move leaves the record's strings unspecified.
    records().push_back(std::move(record));
}

const std::vector<MessageBoxRecord>& shownMessageBoxes()
{
    return records();
}

void clearShownMessageBoxes()
{
    records().clear();
}

} // namespace e2d
