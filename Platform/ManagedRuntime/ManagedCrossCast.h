#pragma once

#include <cstddef>
#include <type_traits>

// dynamic_cast<To>(from) between the C++ halves of a managed object (an
// object and its interfaces), remembering per thread the outcome for the last
// dynamic type seen. The vtable pointer at a polymorphic subobject fixes both
// the most-derived type and which subobject it is, so the cast's outcome (an
// offset, or null) is the same for every object sharing it; a repeated cast
// of one class (every step of a coroutine, every call of a method taking an
// interface) then costs a load and a compare instead of a type-info search.
template <class To, class From>
To ManagedCrossCast(From* from)
{
    static_assert(std::is_pointer_v<To> && std::is_polymorphic_v<From>, "casts between polymorphic pointers");
    if (from == nullptr)
        return nullptr;
    struct LastCast
    {
        const void* vtable;
        std::ptrdiff_t offset;
        bool found;
    };
    thread_local LastCast last{nullptr, 0, false};
    using Byte = std::conditional_t<std::is_const_v<From>, const char, char>;
    Byte* const address = reinterpret_cast<Byte*>(from);
    const void* const vtable = *reinterpret_cast<const void* const*>(address);
    if (vtable != last.vtable)
    {
        To const cast = dynamic_cast<To>(from);
        last.vtable = vtable;
        last.found = cast != nullptr;
        last.offset = cast != nullptr ? reinterpret_cast<const char*>(cast) - address : 0;
        return cast;
    }
    return last.found ? reinterpret_cast<To>(address + last.offset) : nullptr;
}
