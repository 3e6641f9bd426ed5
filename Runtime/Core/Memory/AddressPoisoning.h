#pragma once

#include <cstddef>

// Pools that keep freed blocks for reuse mark them off-limits to the address
// checker, so a use after free is reported at once rather than after the
// block is handed out again. No-ops without the checker; a source compiled
// without it in a checked program defines DEROZ_ADDRESS_POISONING itself.
#if !defined(DEROZ_ADDRESS_POISONING)
#if defined(__SANITIZE_ADDRESS__)
#define DEROZ_ADDRESS_POISONING 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DEROZ_ADDRESS_POISONING 1
#endif
#endif
#endif

#if defined(DEROZ_ADDRESS_POISONING)
#include <sanitizer/asan_interface.h>

inline void PoisonFreedBlock(const void* block, const size_t size)
{
    __asan_poison_memory_region(block, size);
}

inline void UnpoisonBlock(const void* block, const size_t size)
{
    __asan_unpoison_memory_region(block, size);
}

inline bool IsBlockPoisoned(const void* address)
{
    return __asan_address_is_poisoned(address) != 0;
}
#else
inline void PoisonFreedBlock(const void*, size_t)
{
}
inline void UnpoisonBlock(const void*, size_t)
{
}
inline bool IsBlockPoisoned(const void*)
{
    return false;
}
#endif
