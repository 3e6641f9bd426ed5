#pragma once

#include <cstddef>

// Pools that keep freed blocks for reuse mark them off-limits to the address
// checker, so a use after free is reported at once rather than after the
// block is handed out again. A block held only through offset pointers (a
// distance, not an address) is invisible to the leak checker, which would
// report it while in use: ExemptFromLeakCheck leaves it out (its owner, held
// by address, is still checked). No-ops without the checker; a source
// compiled without it in a checked program defines DEROZ_ADDRESS_POISONING.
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
#include <sanitizer/lsan_interface.h>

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

inline void ExemptFromLeakCheck(const void* block)
{
    if (block != nullptr)
        __lsan_ignore_object(block);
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

inline void ExemptFromLeakCheck(const void*)
{
}
#endif
