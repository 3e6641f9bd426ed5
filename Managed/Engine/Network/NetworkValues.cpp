/*
 * Implements the small value types of the legacy networking, with the view lookup and message info
 * that use them. A player is just an index, and its address, port and GUID are fetched from the
 * engine on each request, by a local or an indexed call. A view ID is opaque here: ownership,
 * comparison and text are left to the engine, which receives it by address. A message finds its
 * view by first comparing its ID with the unassigned one and then looking it up.
 */
#include "Managed/Engine/Core/Debug.h"
#include "Managed/Engine/Network/NetworkPlayer.h"
#include "Managed/Engine/Network/NetworkView.h"
#include "Managed/Engine/Network/NetworkViewID.h"
#include "Managed/Engine/Platform/PlatformServiceTexts.h"
#include "Platform/ManagedRuntime/ManagedCast.h"
#include "Platform/ManagedRuntime/ManagedExtern.h"
#include "Platform/ManagedRuntime/ManagedRuntime.h"
#include "Platform/ManagedRuntime/ManagedString.h"

#include <string>

namespace DerozEngine
{
using System::String;

// Both arguments are unnamed because they are ignored; whatever is passed, the outcome is a logged
// error and index 0.
void NetworkPlayer::Construct(String*, int32_t)
{
    Debug::LogError(String::NewUtf8(kNetworkPlayerCtorText));
    // Still assigned after the error, since logging does not end the call and the field would
    // otherwise keep its earlier content.
    index = 0;
}

String* NetworkPlayer::get_ipAddress() const
{
    // The local index is asked for each time, so the choice follows a change of it. If it is 2,
    // player 2 takes the local call and player 3 is looked up by index. The port and GUID getters
    // choose in the same way.
    return index == Internal_GetPlayerIndex() ? Internal_GetLocalIP() : Internal_GetIPAddress(index);
}

int32_t NetworkPlayer::get_port() const
{
    return index == Internal_GetPlayerIndex() ? Internal_GetLocalPort() : Internal_GetPort(index);
}

String* NetworkPlayer::get_guid() const
{
    return index == Internal_GetPlayerIndex() ? Internal_GetLocalGUID() : Internal_GetGUID(index);
}

String* NetworkPlayer::get_externalIP()
{
    return Internal_GetExternalIP();
}

int32_t NetworkPlayer::get_externalPort()
{
    return Internal_GetExternalPort();
}

bool NetworkPlayer::Equals(System::Object* other) const
{
    // Must precede the unboxing below, which reads the payload as a NetworkPlayer without
    // checking. A boxed int32_t of the same number is therefore not equal.
    if (other == nullptr || other->GetManagedClass() != ManagedClassOf<NetworkPlayer>())
        return false;
    return static_cast<const NetworkPlayer*>(ManagedValueUnbox(other))->index == index;
}

String* NetworkPlayer::ToString() const
{
    // Gives the index in decimal, so an unassigned player reads "-1".
    return String::NewUtf8(std::to_string(index).c_str());
}

String* NetworkPlayer::Internal_GetIPAddress(const int32_t player)
{
    return DEROZ_EXTERN(String * (*)(int32_t),
                        "DerozEngine.NetworkPlayer::Internal_GetIPAddress(System.Int32)")(player);
}

int32_t NetworkPlayer::Internal_GetPort(const int32_t player)
{
    return DEROZ_EXTERN(int32_t(*)(int32_t), "DerozEngine.NetworkPlayer::Internal_GetPort(System.Int32)")(player);
}

String* NetworkPlayer::Internal_GetExternalIP()
{
    return DEROZ_EXTERN(String * (*)(), "DerozEngine.NetworkPlayer::Internal_GetExternalIP()")();
}

int32_t NetworkPlayer::Internal_GetExternalPort()
{
    return DEROZ_EXTERN(int32_t(*)(), "DerozEngine.NetworkPlayer::Internal_GetExternalPort()")();
}

String* NetworkPlayer::Internal_GetLocalIP()
{
    return DEROZ_EXTERN(String * (*)(), "DerozEngine.NetworkPlayer::Internal_GetLocalIP()")();
}

int32_t NetworkPlayer::Internal_GetLocalPort()
{
    return DEROZ_EXTERN(int32_t(*)(), "DerozEngine.NetworkPlayer::Internal_GetLocalPort()")();
}

int32_t NetworkPlayer::Internal_GetPlayerIndex()
{
    return DEROZ_EXTERN(int32_t(*)(), "DerozEngine.NetworkPlayer::Internal_GetPlayerIndex()")();
}

String* NetworkPlayer::Internal_GetGUID(const int32_t player)
{
    return DEROZ_EXTERN(String * (*)(int32_t), "DerozEngine.NetworkPlayer::Internal_GetGUID(System.Int32)")(player);
}

String* NetworkPlayer::Internal_GetLocalGUID()
{
    return DEROZ_EXTERN(String * (*)(), "DerozEngine.NetworkPlayer::Internal_GetLocalGUID()")();
}

NetworkViewID NetworkViewID::get_unassigned()
{
    // The engine returns the ID through a pointer, so a zeroed local is supplied for it to fill.
    NetworkViewID value{};
    DEROZ_EXTERN(void (*)(NetworkViewID*),
                 "DerozEngine.NetworkViewID::INTERNAL_get_unassigned(DerozEngine.NetworkViewID&)")
    (&value);
    return value;
}

bool NetworkViewID::get_isMine() const
{
    return Internal_IsMine(*this);
}

NetworkPlayer NetworkViewID::get_owner() const
{
    // Starts with index 0, not the -1 of an unassigned player, so the result relies on the engine
    // writing the owner.
    NetworkPlayer player{};
    Internal_GetOwner(*this, &player);
    return player;
}

bool NetworkViewID::Equals(System::Object* other) const
{
    if (other == nullptr || other->GetManagedClass() != ManagedClassOf<NetworkViewID>())
        return false;
    // The engine decides equality, not a comparison of fields here; get_networkView uses the same
    // call, so both agree on what equal means.
    return Internal_Compare(*this, *static_cast<const NetworkViewID*>(ManagedValueUnbox(other)));
}

String* NetworkViewID::ToString() const
{
    return Internal_GetString(*this);
}

bool NetworkViewID::Internal_IsMine(NetworkViewID value)
{
    // The parameter is a by-value copy, which gives the engine an address to read while the
    // caller's ID, possibly const, stays untouched. The other internal calls on view IDs do the
    // same.
    return DEROZ_EXTERN(bool (*)(NetworkViewID*),
                        "DerozEngine.NetworkViewID::INTERNAL_CALL_Internal_IsMine(DerozEngine.NetworkViewID&)")(&value);
}

void NetworkViewID::Internal_GetOwner(NetworkViewID value, NetworkPlayer* player)
{
    DEROZ_EXTERN(void (*)(NetworkViewID*, NetworkPlayer*),
                 "DerozEngine.NetworkViewID::INTERNAL_CALL_Internal_GetOwner(DerozEngine.NetworkViewID&,"
                 "DerozEngine.NetworkPlayer&)")
    (&value, player);
}

String* NetworkViewID::Internal_GetString(NetworkViewID value)
{
    return DEROZ_EXTERN(String * (*)(NetworkViewID*),
                        "DerozEngine.NetworkViewID::INTERNAL_CALL_Internal_GetString(DerozEngine.NetworkViewID&)")(
        &value);
}

bool NetworkViewID::Internal_Compare(NetworkViewID one, NetworkViewID two)
{
    return DEROZ_EXTERN(bool (*)(NetworkViewID*, NetworkViewID*),
                        "DerozEngine.NetworkViewID::INTERNAL_CALL_Internal_Compare(DerozEngine.NetworkViewID&,"
                        "DerozEngine.NetworkViewID&)")(&one, &two);
}

NetworkView* NetworkView::Find(NetworkViewID viewID)
{
    return DEROZ_EXTERN(NetworkView * (*)(NetworkViewID*),
                        "DerozEngine.NetworkView::INTERNAL_CALL_Find(DerozEngine.NetworkViewID&)")(&viewID);
}

NetworkView* NetworkMessageInfo::get_networkView()
{
    // The unassigned ID is fetched from the engine on every call instead of being assumed to be
    // all zeros.
    if (NetworkViewID::Internal_Compare(m_ViewID, NetworkViewID::get_unassigned()))
    {
        Debug::LogError(String::NewUtf8(kNoNetworkViewIdText));
        // Returns here so that Find is not called with an unassigned ID. The result is whatever
        // the engine supplies for this case, not a nullptr written here.
        return NullNetworkView();
    }
    return NetworkView::Find(m_ViewID);
}

NetworkView* NetworkMessageInfo::NullNetworkView()
{
    return DEROZ_EXTERN(NetworkView * (*)(), "DerozEngine.NetworkMessageInfo::NullNetworkView()")();
}
} // namespace DerozEngine
