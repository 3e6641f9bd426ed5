#pragma once

// Connects the object model and the scripting seam at start-up: engine objects
// pin their managed wrappers through strong GC handles and clear the wrappers'
// instance ID and native pointer when they are destroyed; wrappers are made
// of the class the scripting manager maps to each engine class; the seam maps
// managed classes to engine classes through the class registry; the loader
// and the awake queue learn about scripts; rect transforms ask the managed
// side to re-apply their driven properties.
void InstallObjectScriptingHooks();
