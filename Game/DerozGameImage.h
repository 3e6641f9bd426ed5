#pragma once

struct ManagedImage;

// The game's image ("DerozGame", assembly "DerozGame.dll"): the node-graph
// framework, the classes the game framework and the gameplay share, then
// each side's own. The registration function creates it on first call.
ManagedImage* RegisterDerozGameImage();
ManagedImage* GetDerozGameImage();
