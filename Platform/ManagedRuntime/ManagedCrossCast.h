#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

// dynamic_cast<To>(from) between the C++ halves of a managed object (an
// object and its interfaces, a component and its classes), remembering per
// thread the outcome for the dynamic types seen. The vtable pointer at a
// polymorphic subobject fixes both the most-derived type and which subobject
// it is, so the cast's outcome (an offset, or null) is the same for every
// object sharing it; a repeated cast then costs a load and a compare instead
// of a type-info search. The outcomes sit in a small table indexed by the
// vtable's address: a walk over the components of a few objects meets a dozen
// classes, and a clash only costs a cast.
template <class To, class From>
To ManagedCrossCast(From* from)
{
    static_assert(std::is_pointer_v<To> && std::is_polymorphic_v<From>, "casts between polymorphic pointers");
    if (from == nullptr)
        return nullptr;
    struct KnownCast
    {
        const void* vtable = nullptr;
        std::ptrdiff_t offset = 0;
        bool found = false;
    };
    constexpr int kTableBits = 4;
    thread_local KnownCast table[1 << kTableBits];
    using Byte = std::conditional_t<std::is_const_v<From>, const char, char>;
    Byte* const address = reinterpret_cast<Byte*>(from);
    const void* const vtable = *reinterpret_cast<const void* const*>(address);
    KnownCast& known =
        table[(reinterpret_cast<std::uintptr_t>(vtable) * UINT64_C(0x9E3779B97F4A7C15)) >> (64 - kTableBits)];
    if (vtable != known.vtable)
    {
        To const cast = dynamic_cast<To>(from);
        known.vtable = vtable;
        known.found = cast != nullptr;
        known.offset = cast != nullptr ? reinterpret_cast<const char*>(cast) - address : 0;
        return cast;
    }
    return known.found ? reinterpret_cast<To>(address + known.offset) : nullptr;
}
