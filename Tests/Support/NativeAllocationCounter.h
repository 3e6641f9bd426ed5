#pragma once

#include <atomic>
#include <cstddef>

extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void*, size_t),
                                                         void (*freeHook)(const volatile void*)) __attribute__((weak));

// Counts every malloc (operator new included) while armed, through the
// sanitizer's allocation hooks: a counting allocator without replacing one.
// Install answers false in builds without the hooks.
struct NativeAllocationCounter
{
    static inline std::atomic<bool> armed{false};
    static inline std::atomic<int> count{0};
    static void OnMalloc(const volatile void*, size_t)
    {
        if (armed.load(std::memory_order_relaxed))
            count.fetch_add(1, std::memory_order_relaxed);
    }
    static void OnFree(const volatile void*) {}
    static bool Install()
    {
        static const bool installed = __sanitizer_install_malloc_and_free_hooks != nullptr &&
                                      __sanitizer_install_malloc_and_free_hooks(&OnMalloc, &OnFree) != 0;
        return installed;
    }

    // The allocations body makes.
    template <class Body>
    static int CountDuring(Body body)
    {
        count = 0;
        armed = true;
        body();
        armed = false;
        return count.load();
    }
};
