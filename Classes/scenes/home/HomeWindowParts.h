#pragma once

namespace e2d {
class Node;
}

// Pieces the home's scenes and windows share.

// The released back key of the platform, while the scene runs, goes to the scene's top window
// (CWindowBase::takeBackKey) or, with none shown, to handleBackKey.
void addBackKeyListener(e2d::Node* scene);

// Whether the ending has played, so that its replay (the adviser's button, the after-game notice)
// can be offered: the final rank comes before the last chapter and the ending.
bool isEndingReplayOpen();
