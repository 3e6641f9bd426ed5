#pragma once

#include <cstddef>
#include <cstdint>

// Rounds value up to a multiple of alignment, a power of two.
constexpr uintptr_t AlignUp(const uintptr_t value, const size_t alignment)
{
    return (value + (alignment - 1)) & ~static_cast<uintptr_t>(alignment - 1);
}
