#pragma once

#include "Runtime/Core/Containers/LabelledString.h"

// What the Application bindings ask of the platform layer beyond the bundle
// and the engine: the install mode code and the network reachability (0 not
// reachable, 1 through the carrier's data network, 2 through a local
// network). The platform layer installs its answers at start-up; until then
// both read 0. The bundle identifier and version come from the main bundle's
// information dictionary unless replaced here.
struct ApplicationPlatformFacts
{
    EngineString (*bundleIdentifier)();
    EngineString (*version)();
    int (*installMode)();
    int (*internetReachability)();
};

// Null members keep their defaults.
void SetApplicationPlatformFacts(const ApplicationPlatformFacts& facts);

// The build's platform code: 8 on the phone; 3 and 5 are web players.
constexpr int kApplicationPlatformCode = 8;
