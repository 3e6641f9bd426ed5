#pragma once

// Connects the object base and the scripting seam at start-up: engine objects
// pin their managed wrappers through strong GC handles and clear the wrappers'
// instance ID and native pointer when they are destroyed; the seam maps
// managed classes to engine classes through the class registry.
void InstallObjectScriptingHooks();
