#pragma once

#include <string>

// The start-up check of the resource bundle: the splash's sprite atlases and the title's layout
// must be there, or the game would only draw a blank title after a page of load errors.

// Empty when the bundle holds them; otherwise one line for the player naming the folder looked in
// and how to build the bundle.
std::string checkResourceBundle();
