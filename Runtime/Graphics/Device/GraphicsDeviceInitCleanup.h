#pragma once

// Registers the graphics device layer with the init/cleanup table in its
// fixed order (the plug-in interface map at order -1, then at order 0 the
// graphics plug-in interface and the shader property-name table) and
// installs its hooks into the layers below (the device side of plug-in
// events, the interning of property names for scripts). Called once at
// start-up, before the init pass.
void RegisterGraphicsDeviceInitCleanup();
