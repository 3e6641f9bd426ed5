#pragma once

// Fills the deferred render loops' scene seam from the render settings, the
// scene lights and the reflection probes (render settings' class start-up),
// and empties it again.
void InstallDeferredSceneHooks();
void RemoveDeferredSceneHooks();
