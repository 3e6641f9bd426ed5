#pragma once

struct ManagedImage;

// Registers the node-graph framework's classes in the game's image, after
// the engine API's image.
void RegisterNodeGraphClasses(ManagedImage* image);
