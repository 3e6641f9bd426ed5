#pragma once

#include <cstddef>
#include <type_traits>

// dynamic_cast<To*>(from) that remembers its last few results per thread.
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
    constexpr int kEntryCount = 4;
    thread_local Entry entries[kEntryCount];
    thread_local int nextEntry = 0;

    const void* const vtable = *reinterpret_cast<const void* const*>(from);
    char* const source = reinterpret_cast<char*>(from);
    for (const Entry& entry : entries)
    {
        if (entry.vtable == vtable)
            return entry.succeeds ? reinterpret_cast<To*>(source + entry.offset) : nullptr;
    }

    To* const result = dynamic_cast<To*>(from);
    Entry& entry = entries[nextEntry];
    nextEntry = (nextEntry + 1) % kEntryCount;
    entry.vtable = vtable;
    entry.succeeds = result != nullptr;
    entry.offset =
        result != nullptr ? reinterpret_cast<const char*>(result) - reinterpret_cast<const char*>(source) : 0;
    return result;
}
