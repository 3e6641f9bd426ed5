#pragma once

// Fills the forward loop's shadow seam with the shadow maps of this folder
// (and empties it again).
void InstallForwardShadowHooks();
void RemoveForwardShadowHooks();
