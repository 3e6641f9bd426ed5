#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Network/NetworkViewID.h"

class Object;

// The legacy multiplayer's network manager as the script API sees it. This
// player runs no multiplayer session: the base class answers as a peer that
// is not connected, and a session (or a test) installs a subclass.
class NetworkManager
{
public:
    // The server's player index on a connected client.
    static constexpr int32_t kServerPlayer = -2;

    virtual ~NetworkManager() = default;

    // The player's IPv4 address; the unknown address for an unknown player.
    virtual EngineString GetIPAddress(int32_t player) const;
    // 0 for an unknown player.
    virtual int32_t GetPort(int32_t player) const;
    // Where remote systems see this peer.
    virtual EngineString GetExternalIP() const;
    virtual int32_t GetExternalPort() const;
    // 0 while the peer is not active.
    virtual int32_t GetLocalPort() const;
    // This peer's own player index.
    virtual int32_t GetPlayerID() const;
    // The player's peer identifier; "0" for an unknown player.
    virtual EngineString GetGUID(int32_t player) const;
    virtual EngineString GetLocalGUID() const;
    virtual int32_t GetViewIDOwner(const NetworkViewID& viewID) const;

    // The network view with the identifier; logs "View ID ... not found
    // during lookup" and answers null when there is none.
    Object* FindView(const NetworkViewID& viewID) const;

protected:
    virtual Object* LookupView(const NetworkViewID& viewID) const;
};

// The installed manager, or the idle one.
NetworkManager& GetNetworkManager();
// Null puts the idle one back. The caller keeps ownership.
void SetNetworkManager(NetworkManager* manager);
