#pragma once

#include <cstdint>

// A state of a layer as scripts read it: nine 32-bit words.
struct AnimatorStateInfo
{
    int32_t nameHash;
    int32_t pathHash;
    int32_t fullPathHash;
    float normalizedTime;
    float length;
    float speed;
    float speedMultiplier;
    int32_t tagHash;
    int32_t loop;
};
static_assert(sizeof(AnimatorStateInfo) == 36, "the managed AnimatorStateInfo");
