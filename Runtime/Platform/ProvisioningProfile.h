#pragma once

#include <cstddef>

class PropertyList;

// The embedded provisioning profile's bytes (a signed container holding an
// XML property list, its text taken as Latin-1) parsed into profile. False,
// profile empty, when no well-formed list is inside.
bool ParseProvisioningProfile(const void* bytes, size_t length, PropertyList& profile);

// How a parsed profile says the application was installed (null: none): 0 no
// profile (a store build), 1 unknown, 2 a development build, 3 an ad-hoc
// build, 4 an enterprise build.
int InstallModeForProvisioningProfile(const PropertyList* profile);
