#pragma once

// Internal to the object base: creation and release of the class registry's
// maps, driven by Object::StaticInitialize and Object::StaticDestroy.
void CreateClassRegistryMaps();
void DestroyClassRegistryMaps();
