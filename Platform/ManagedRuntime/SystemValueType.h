#pragma once

#include "Platform/ManagedRuntime/ManagedObject.h"

namespace System
{
// A boxed value: the value follows the header. Its class is the value type's,
// kept in the hidden class word (ManagedHeap).
class ValueType final : public Object
{
public:
    inline static ManagedClass* s_Class = nullptr; // System.ValueType itself

    ManagedClass* GetManagedClass() const override;
    bool Equals(Object* other) override;
    int32_t GetHashCode() override;
    String* ToString() override;
};
} // namespace System
