#pragma once

#include <cstdint>

namespace System
{
class Object;
class String;
} // namespace System

namespace DerozEngine
{
// A peer of the legacy networking: its index in the network manager, -1
// when unassigned. Everything else is asked of the manager on every call.
struct NetworkPlayer
{
    int32_t index;

    // Logs an error and yields player 0: players come from the manager only.
    void Construct(System::String* ip, int32_t port);

    // The local peer's own values when this is the local peer, else the
    // manager's record of that peer.
    System::String* get_ipAddress() const;
    int32_t get_port() const;
    System::String* get_guid() const;
    static System::String* get_externalIP();
    static int32_t get_externalPort();
    static NetworkPlayer get_unassigned() { return NetworkPlayer{-1}; }

    int32_t GetHashCode() const { return index; }
    // True only for a boxed NetworkPlayer of the same index.
    bool Equals(System::Object* other) const;
    System::String* ToString() const;
    static bool op_Equality(NetworkPlayer left, NetworkPlayer right) { return left.index == right.index; }
    static bool op_Inequality(NetworkPlayer left, NetworkPlayer right) { return left.index != right.index; }

    static System::String* Internal_GetIPAddress(int32_t index);
    static int32_t Internal_GetPort(int32_t index);
    static System::String* Internal_GetExternalIP();
    static int32_t Internal_GetExternalPort();
    static System::String* Internal_GetLocalIP();
    static int32_t Internal_GetLocalPort();
    static int32_t Internal_GetPlayerIndex();
    static System::String* Internal_GetGUID(int32_t index);
    static System::String* Internal_GetLocalGUID();
};
} // namespace DerozEngine
