#pragma once

#include <cstdint>

#include "Platform/ManagedRuntime/ManagedObject.h"

namespace DerozEngine
{
// Base of the managed handles of engine-owned records that are not engine
// objects; compared by the record's pointer (0 counts as null).
class TrackedReference : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    static bool op_Equality(TrackedReference* left, TrackedReference* right);
    static bool op_Inequality(TrackedReference* left, TrackedReference* right) { return !op_Equality(left, right); }
    static bool op_Implicit(TrackedReference* reference) { return !op_Equality(reference, nullptr); }
    // Any other kind of object counts as null.
    bool Equals(System::Object* other) override;
    // The pointer truncated to 32 bits.
    int32_t GetHashCode() override;

    void* GetNativePointer() const { return m_Ptr; }

protected:
    friend struct TrackedReferenceRegistration;
    void* m_Ptr;
};
} // namespace DerozEngine
