#pragma once

// Connects the renderer components to the layers that drive them: the
// player loop's and the level transition's renderer update run the pending
// pass over every queued renderer. Engine start-up, once.
void RegisterRendererServices();

// The engine's renderer update: every queued renderer, the deferred ones too.
void UpdateAllRenderers();
