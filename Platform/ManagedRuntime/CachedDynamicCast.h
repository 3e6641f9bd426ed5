#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

// dynamic_cast<To*>(from) that remembers its results per thread.
// The vtable pointer a polymorphic subobject carries names both the complete
// type and the subobject's place in it (construction vtables included), so
// the cast's outcome, and the offset from source to result, are the same for
// every object whose subobject carries that vtable. Repeated types (the
// handlers of one class, the same component type on many objects) skip the
// runtime's walk of the type graph, which compares type names.
template <class To, class From>
To* CachedDynamicCast(From* from)
{
    static_assert(std::is_polymorphic_v<From> && !std::is_const_v<From>, "a mutable polymorphic source");
    if (from == nullptr)
        return nullptr;

    struct Entry
    {
        const void* vtable = nullptr;
        std::ptrdiff_t offset = 0;
        bool succeeds = false;
    };
    // Direct-mapped by vtable address: a walk over the components of a few
    // objects meets a dozen classes; a clash only costs a cast.
    constexpr int kEntryBits = 4;
    thread_local Entry entries[1 << kEntryBits];

    const void* const vtable = *reinterpret_cast<const void* const*>(from);
    char* const source = reinterpret_cast<char*>(from);
    Entry& entry =
        entries[(reinterpret_cast<std::uintptr_t>(vtable) * UINT64_C(0x9E3779B97F4A7C15)) >> (64 - kEntryBits)];
    if (entry.vtable == vtable)
        return entry.succeeds ? reinterpret_cast<To*>(source + entry.offset) : nullptr;

    To* const result = dynamic_cast<To*>(from);
    entry.vtable = vtable;
    entry.succeeds = result != nullptr;
    entry.offset = result != nullptr ? reinterpret_cast<char*>(result) - source : 0;
    return result;
}
