#pragma once

#include "app/PlatformBridge.h"

#include <string>

// What the player is told of a page, a mail or a share the platform was handed.
struct PlatformNotice
{
    // Empty when there is nothing to say.
    std::string text;
    // A message the player closes (what went wrong, or a path to note down); else a passing line.
    bool lasting = false;
};

PlatformNotice pageNotice(LinkResult result);
PlatformNotice mailNotice(LinkResult result);
// Where the share was written (the folder as the player knows it, "~/..."), or that it could not be.
PlatformNotice shareNotice(const SharedPost& post);
// Shown over the running scene; nothing without one.
void showPlatformNotice(const PlatformNotice& notice);
// Opens the web page at url, then tells the player how that went. Without an address (no services
// settings, the default) the button still answers: the notice says the page is not available, and
// the log notes it as information, never as a problem; page names the page in that line. True
// when the page was opened.
bool openPageAndTell(const std::string& url, const char* page);
