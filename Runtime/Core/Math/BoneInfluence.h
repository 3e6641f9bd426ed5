#pragma once

#include <cstdint>

// The skinning weights of one vertex: up to four bones, weights in the order
// of their bone indices.
struct BoneInfluence
{
    float weight[4];
    int32_t boneIndex[4];
};
