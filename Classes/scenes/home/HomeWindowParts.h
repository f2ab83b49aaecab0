#pragma once

// Pieces the home's scenes and windows share.

// Whether the ending has played, so that its replay (the adviser's button, the after-game notice)
// can be offered: the final rank comes before the last chapter and the ending.
bool isEndingReplayOpen();
