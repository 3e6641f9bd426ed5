#pragma once

// The graphics subsystem's wiring: the init/cleanup entries, services and
// frame hooks of the device, its backend and render thread, textures, shaders,
// meshes, cameras, renderers, LOD and sprites, registered before the engine
// starts, in this order.
void RegisterGraphicsServices();

// What graphics gives the layers below once the engine runs without graphics
// (the hardware survey, the texture uploads of loads, the player settings'
// device queries, screenshots, the GPU check); removed again at shutdown.
void InstallGraphicsPlayerHooks();
void RemoveGraphicsPlayerHooks();

class ClassRegistrationList;

// The graphics subsystem's classes, for the class list (RegisterAllClasses).
void RegisterGraphicsClasses(ClassRegistrationList& list);
// The graphics subsystem's internal calls, for the internal-call list (RegisterAllInternalCalls).
void RegisterGraphicsInternalCalls();
