#pragma once

#include <xmmintrin.h>

#include "Runtime/Physics2D/Solver/SolverMath.h"

// Moves between the contact solver's vector lanes and the island's per-body
// entries.

// Lane k of a register.
template <int kLane>
[[gnu::always_inline]] inline float SolverLaneOf(const __m128 value)
{
    return _mm_cvtss_f32(_mm_shuffle_ps(value, value, _MM_SHUFFLE(kLane, kLane, kLane, kLane)));
}

// A vector from the low or the high x, y pair of a register, in one 8-byte
// store: a later 8-byte read of it is then forwarded from the store, which
// it would not be from two 4-byte stores.
[[gnu::always_inline]] inline void SolverStoreLowPair(SolverVec2& target, const __m128 pairs)
{
    _mm_storel_pi(reinterpret_cast<__m64*>(&target.x), pairs);
}

[[gnu::always_inline]] inline void SolverStoreHighPair(SolverVec2& target, const __m128 pairs)
{
    _mm_storeh_pi(reinterpret_cast<__m64*>(&target.x), pairs);
}
