#pragma once

// Installs the player's component rules, checked destruction and unused-asset
// marking as the object model's scene-object hooks (engine initialisation).
void InstallSceneObjectServices();
