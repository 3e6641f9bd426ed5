#pragma once

#include <cstdint>

#include "Managed/Engine/Network/NetworkPlayer.h"

namespace DerozEngine
{
// The identifier of a replicated object; all zero when unassigned. A type of
// 1 marks an identifier saved with a scene. The network manager compares,
// owns and prints identifiers.
struct NetworkViewID
{
    uint32_t levelPrefix;
    uint32_t id;
    uint32_t type;

    static NetworkViewID get_unassigned();
    bool get_isMine() const;
    NetworkPlayer get_owner() const;

    // The XOR of the three fields.
    int32_t GetHashCode() const { return static_cast<int32_t>(levelPrefix ^ id ^ type); }
    // True only for a boxed NetworkViewID the manager finds equal.
    bool Equals(System::Object* other) const;
    System::String* ToString() const;
    static bool op_Equality(NetworkViewID left, NetworkViewID right) { return Internal_Compare(left, right); }
    static bool op_Inequality(NetworkViewID left, NetworkViewID right) { return !Internal_Compare(left, right); }

    static bool Internal_IsMine(NetworkViewID value);
    static void Internal_GetOwner(NetworkViewID value, NetworkPlayer* player);
    static System::String* Internal_GetString(NetworkViewID value);
    static bool Internal_Compare(NetworkViewID one, NetworkViewID two);
};
} // namespace DerozEngine
