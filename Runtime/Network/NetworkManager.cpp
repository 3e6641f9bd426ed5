#include "Runtime/Network/NetworkManager.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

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

// Closes the socket when the lookup returns.
struct SocketCloser
{
    int socket;
    ~SocketCloser() { close(socket); }
};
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

EngineString GetLocalIP(const char* const probeAddress)
{
    const EngineString fallback("0.0.0.0");
    const int udp = socket(AF_INET, SOCK_DGRAM, 0);
    if (udp < 0)
    {
        ErrorString("GetLocalIP: Error setting socket");
        return fallback;
    }
    const SocketCloser closer{udp};

    sockaddr_in remote{};
    remote.sin_family = AF_INET;
    remote.sin_port = htons(53);
    if (inet_pton(AF_INET, probeAddress, &remote.sin_addr) != 1 ||
        connect(udp, reinterpret_cast<const sockaddr*>(&remote), sizeof(remote)) != 0)
    {
        ErrorString("GetLocalIP: Error during connect");
        return fallback;
    }

    sockaddr_in local{};
    socklen_t length = sizeof(local);
    if (getsockname(udp, reinterpret_cast<sockaddr*>(&local), &length) != 0)
    {
        ErrorString("GetLocalIP: Error using getsockname");
        return fallback;
    }
    char text[INET_ADDRSTRLEN] = {};
    if (inet_ntop(AF_INET, &local.sin_addr, text, sizeof(text)) == nullptr)
        return fallback;
    return EngineString(text);
}
