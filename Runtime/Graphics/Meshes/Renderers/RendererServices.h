#pragma once

// Connects the renderer components to the layers that drive them: the
// player loop's and the level transition's renderer update run the pending
// pass over every queued renderer; a camera's cull first runs it over the
// renderers queued for this frame; the player loop's skinning step runs the
// render pass of the skinned renderers. Engine start-up, once.
void RegisterRendererServices();

// The camera cull's step alone: the queued renderers without the deferred list.
void InstallRendererCullHook();

// The engine's renderer update: every queued renderer, the deferred ones too.
void UpdateAllRenderers();
