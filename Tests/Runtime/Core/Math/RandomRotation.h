#pragma once

#include <random>

#include "Runtime/Core/Math/Quaternionf.h"

// A rotation drawn uniformly: a normalised quaternion of four normal samples.
inline Quaternionf RandomRotation(std::mt19937& rng)
{
    std::normal_distribution<float> normal(0.0f, 1.0f);
    return Normalize(Quaternionf(normal(rng), normal(rng), normal(rng), normal(rng)));
}
