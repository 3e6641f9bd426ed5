#pragma once

struct ManagedImage;

// The game's image ("DerozGame", assembly "DerozGame.dll"): the node-graph
// framework now; the game framework and the gameplay add their registration
// calls here. The registration function creates it on first call.
ManagedImage* RegisterDerozGameImage();
ManagedImage* GetDerozGameImage();
