#pragma once

#include "Platform/ManagedRuntime/ManagedArray.h"

namespace game::gameplay
{
// A read-only copy of a range of an array; bad ranges and indices are
// reported to the debug log instead of raising.
class ArraySlice final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    using Items = System::ArrayOf<System::Object*>;

    // Copies source[first] .. source[end - 1]; a range outside the source
    // logs and leaves the slice empty.
    void Construct(Items* source, int32_t first, int32_t end);

    Items* get_Items() const { return items; }
    // The entry, or null after logging when the index is outside the slice.
    System::Object* Get(int32_t index) const;

    Items* items;
};
} // namespace game::gameplay
