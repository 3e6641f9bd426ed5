#pragma once

// The 2D physics module's interface, reached through GetIPhysics2D. The
// player loop's 2D hooks call it; a build without the module leaves the slot
// null and skips 2D physics.
class IPhysics2D
{
public:
    virtual ~IPhysics2D() = default;

    // One fixed step: steps the world and writes the poses back.
    virtual void Simulate() = 0;
    // Once per frame after the fixed steps: moves the transforms of
    // interpolated and extrapolated rigid bodies.
    virtual void Interpolate() = 0;
};
