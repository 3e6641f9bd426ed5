#pragma once

// Connects the render textures, built-in textures, clears and start-up
// overlays to the layers that call them: the default textures of the shader
// lookups, grab passes, the player loop's per-display overlays and the
// built-in textures after graphics initialisation. Engine start-up, once.
void RegisterRenderTargetServices();
