#pragma once

#include "Runtime/Core/Math/Vector3f.h"

// A light-probe lookup's barycentric weights.
struct BarycentricWeights
{
    float a;
    float b;
    float c;
};

// Weights of p in the triangle abc, computed in the plane of the two axes
// that remain when the dominant axis of the triangle's normal is dropped.
BarycentricWeights TriangleBarycentric(const Vector3f& a, const Vector3f& b, const Vector3f& c, const Vector3f& p);
