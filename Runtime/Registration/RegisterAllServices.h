#pragma once

// The ordered lists of the subsystems' wiring that the shell runs at its own
// moments of start-up (the lists of classes, modules and internal calls are
// in Runtime/Objects/Registration/RegisterAllClasses.h).

// Before the engine starts: each subsystem's init/cleanup entries, services
// and frame hooks; the order of the init/cleanup table is the order here.
void RegisterAllServices();

// Once the engine runs without graphics: what each subsystem gives the layers
// below it; removed again before the scripting runtime shuts down, the
// scripting runtime's own hooks last.
void InstallAllPlayerHooks();
void RemoveAllPlayerHooks();
