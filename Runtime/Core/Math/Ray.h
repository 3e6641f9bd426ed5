#pragma once

#include "Runtime/Core/Math/Vector3f.h"

// An origin and a unit direction.
struct Ray
{
    Vector3f origin;
    Vector3f direction;
};
