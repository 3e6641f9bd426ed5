#pragma once

// Connects the engine's platform seams to this platform's answers: the local
// file system's bundle, caches and backup flag, the documents folder, the
// application facts of the scripting API, the advertising identifier, and the
// "res:" file system of the asset catalog. Undoing them also ends the web
// connections' threads and drops undelivered script messages.
// Called once by the shell before the engine starts, undone at its end.
void InstallPlatformServices();
void UninstallPlatformServices();
