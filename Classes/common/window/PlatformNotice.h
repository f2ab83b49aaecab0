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
// Tells the player how opening a page went: without an address the button still answers, the
// notice saying the page is not available. True when the page was opened.
bool tellOfPage(LinkResult result);
// Opens the web page at url (openPage), then tells the player how that went (tellOfPage).
bool openPageAndTell(const std::string& url, const char* page);
