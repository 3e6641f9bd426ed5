#pragma once

#include "Managed/Engine/Vector3.h"

namespace DerozEngine
{
// An axis-aligned box by centre and half sizes.
struct Bounds
{
    Vector3 m_Center;
    Vector3 m_Extents;
};
} // namespace DerozEngine
