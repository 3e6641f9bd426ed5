#pragma once

// The file subsystem's wiring: the asset-bundle manager's and the stream
// loaders' init/cleanup entries, registered before the engine starts.
void RegisterFilesServices();

// What the asset bundles give the layers below once the engine runs without
// graphics: the stream loaders' frame entry, the scenes' preload
// dependencies and the lookup of scenes in loaded bundles; removed again at
// shutdown.
void InstallFilesPlayerHooks();
void RemoveFilesPlayerHooks();

class ClassRegistrationList;

// The file subsystem's classes, for the class list (RegisterAllClasses).
void RegisterFilesClasses(ClassRegistrationList& list);
