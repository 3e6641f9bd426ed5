#include "Runtime/Network/NetworkManager.h"

#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Utilities/StringUtilities.h"

namespace
{
// The text of the networking kit's unassigned address (all 32 bits set).
constexpr const char* kUnknownAddress = "255.255.255.255";
// The text of the unassigned peer identifier (all 64 bits set).
constexpr const char* kUnassignedGUID = "18446744073709551615";
constexpr int32_t kNoPlayer = -1;

NetworkManager s_IdleNetworkManager;
NetworkManager* s_NetworkManager = nullptr;

} // namespace

EngineString NetworkManager::GetIPAddress(int32_t) const
{
    return EngineString(kUnknownAddress);
}

int32_t NetworkManager::GetPort(int32_t) const
{
    return 0;
}

EngineString NetworkManager::GetExternalIP() const
{
    return EngineString(kUnknownAddress);
}

int32_t NetworkManager::GetExternalPort() const
{
    return 0;
}

int32_t NetworkManager::GetLocalPort() const
{
    return 0;
}

int32_t NetworkManager::GetPlayerID() const
{
    return kNoPlayer;
}

EngineString NetworkManager::GetGUID(int32_t) const
{
    return EngineString("0");
}

EngineString NetworkManager::GetLocalGUID() const
{
    return EngineString(kUnassignedGUID);
}

int32_t NetworkManager::GetViewIDOwner(const NetworkViewID&) const
{
    return kNoPlayer;
}

Object* NetworkManager::LookupView(const NetworkViewID&) const
{
    return nullptr;
}

Object* NetworkManager::FindView(const NetworkViewID& viewID) const
{
    Object* const view = LookupView(viewID);
    if (view == nullptr)
        ErrorString(
            FormatString("View ID %s not found during lookup. Strange behaviour may occur", viewID.ToString().c_str()));
    return view;
}

NetworkManager& GetNetworkManager()
{
    return s_NetworkManager != nullptr ? *s_NetworkManager : s_IdleNetworkManager;
}

void SetNetworkManager(NetworkManager* const manager)
{
    s_NetworkManager = manager;
}
