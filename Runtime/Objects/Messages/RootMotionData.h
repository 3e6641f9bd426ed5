#pragma once

#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Vector3f.h"

// The argument of "OnAnimatorMoveBuiltin": the motion of an Animator's root
// this frame, as a world velocity (units per second). The first component
// that applies it sets didApply, and the Animator then leaves the Transform
// alone.
struct RootMotionData
{
    Vector3f velocity;
    // The rotation the object should have, normalised; identity without root rotation.
    Quaternionf targetRotation;
    // 0 to 1: the share of gravity the motion keeps.
    float gravityWeight;
    bool didApply;
};
