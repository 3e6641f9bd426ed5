#pragma once

// Connects the engine's platform seams to this platform's answers: the local
// file system's bundle, caches and backup flag, the documents folder, the
// application facts of the scripting API, and the advertising identifier.
// Called once by the shell before the engine starts, undone at its end.
void InstallPlatformServices();
void UninstallPlatformServices();
