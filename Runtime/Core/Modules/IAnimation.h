#pragma once

#include <cstdint>

class IAnimationBinding;

// The animation module's interface, reached through GetIAnimation. Other
// subsystems register through it the bindings of the properties that clips
// may animate on their components; a build without the module leaves the
// slot null and nothing is registered.
class IAnimation
{
public:
    virtual ~IAnimation() = default;

    // Stores binding as the handler of customType, for components of
    // classID; a later registration of the same custom type replaces it.
    // The registering subsystem keeps ownership.
    virtual void RegisterAnimationBinding(int32_t customType, int32_t classID, IAnimationBinding* binding) = 0;
};
