#pragma once

// Registers the shader system's process-wide tables with the init/cleanup
// table (the default pass context at order -1, the tag and keyword registries
// at order 0) and fills its hooks into the layers below. Called once at start-up, before the init pass.
void RegisterShaderInitCleanup();

// Fills the device layer's hooks (the sub-program deleter, the property
// value lookups of parameter preparation); part of
// RegisterShaderInitCleanup, callable alone by tests.
void InstallShaderDeviceHooks();
