/*
 * Compares and hashes handles by the native pointer they hold, with a null handle and a handle
 * holding a null pointer treated as equal.
 */
#include "Managed/Engine/Objects/TrackedReference.h"

namespace DerozEngine
{
bool TrackedReference::op_Equality(TrackedReference* left, TrackedReference* right)
{
    if (left == nullptr && right == nullptr)
        return true;
    if (left == nullptr)
        return right->m_Ptr == nullptr;
    if (right == nullptr)
        return left->m_Ptr == nullptr;
    return left->m_Ptr == right->m_Ptr;
}

bool TrackedReference::Equals(System::Object* other)
{
    // The cast yields null for a foreign object, which therefore equals a handle whose pointer is
    // null.
    return op_Equality(this, dynamic_cast<TrackedReference*>(other));
}

int32_t TrackedReference::GetHashCode()
{
    return static_cast<int32_t>(reinterpret_cast<intptr_t>(m_Ptr));
}
} // namespace DerozEngine
