#pragma once

namespace e2d {
class Node;
}

// Pieces the home's scenes and windows share.

// The released back key of the platform goes to handleBackKey while the scene runs.
void addBackKeyListener(e2d::Node* scene);
