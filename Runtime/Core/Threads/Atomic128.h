#pragma once

#include <cstdint>
#include <cstring>

// GCC says ThreadSanitizer is on with __SANITIZE_THREAD__, clang through
// __has_feature.
#if defined(__SANITIZE_THREAD__)
#define DEROZ_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define DEROZ_THREAD_SANITIZER 1
#endif
#endif

#if defined(DEROZ_THREAD_SANITIZER)
#include <sanitizer/tsan_interface.h>
#endif

// A 16-byte value swapped as one unit: a pointer and a change counter.
struct alignas(16) AtomicWord128
{
    void* pointer;
    uint64_t counter;
};

// The one helper every 16-byte compare-and-swap goes through (cmpxchg16b on
// x86-64). On failure `expected` receives the current value. Full barrier:
// an 8-byte acquire load of either half sees what preceded a successful swap.
inline bool CompareAndSwap128(AtomicWord128* target, AtomicWord128& expected, const AtomicWord128 desired)
{
    static_assert(sizeof(AtomicWord128) == 16);
#if defined(__x86_64__) && !defined(DEROZ_THREAD_SANITIZER)
    bool swapped;
    __asm__ __volatile__("lock cmpxchg16b %1"
                         : "=@ccz"(swapped), "+m"(*target), "+a"(expected.pointer), "+d"(expected.counter)
                         : "b"(desired.pointer), "c"(desired.counter)
                         : "memory");
    return swapped;
#else
    // The instrumented form, so that ThreadSanitizer sees the synchronisation.
    unsigned __int128 expectedBits;
    unsigned __int128 desiredBits;
    std::memcpy(&expectedBits, &expected, sizeof(expectedBits));
    std::memcpy(&desiredBits, &desired, sizeof(desiredBits));
#if defined(DEROZ_THREAD_SANITIZER)
    // ThreadSanitizer ties synchronisation to addresses: releasing the
    // counter's own address stands for what the swap's full barrier gives a
    // later 8-byte load of the counter. It comes first, as a load that sees the
    // new value may run the moment the swap lands (a failed swap releases too,
    // which only adds ordering).
    __tsan_release(&target->counter);
#endif
    const bool swapped = __atomic_compare_exchange_n(reinterpret_cast<unsigned __int128*>(target), &expectedBits,
                                                     desiredBits, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
    std::memcpy(&expected, &expectedBits, sizeof(expectedBits));
    return swapped;
#endif
}

// A single 16-byte atomic read: a compare-and-swap that writes back the value it finds.
inline AtomicWord128 AtomicLoad128(AtomicWord128* target)
{
    AtomicWord128 value = {nullptr, 0};
    CompareAndSwap128(target, value, value);
    return value;
}

// The value to start a compare-and-swap loop from, without writing: two 8-byte
// acquire loads, pointer first. The halves may come from different swaps; a
// swap given such a value fails and hands back the current one. The counter
// changes with every swap, so a swap that succeeds proves the value held from
// the counter's load on.
inline AtomicWord128 AtomicPeek128(AtomicWord128* target)
{
    void* const pointer = __atomic_load_n(&target->pointer, __ATOMIC_ACQUIRE);
    return AtomicWord128{pointer, __atomic_load_n(&target->counter, __ATOMIC_ACQUIRE)};
}
