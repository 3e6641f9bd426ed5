#pragma once

#include <cstdint>

#include "Platform/NetKit/SystemAddress.h"
#include "Runtime/Core/Containers/LinkedList.h"
#include "Runtime/Network/NetworkViewID.h"

class Object;
namespace NetKit
{
class BitStream;
}

// What the network manager asks of a replicated view: its identity, group
// and owner, and the state traffic. A view is linked into the manager's
// lists by its two nodes (synchronized or not, and all views).
class INetworkView
{
public:
    INetworkView() : m_StateNode(this), m_AllViewsNode(this) {}
    virtual ~INetworkView() = default;
    INetworkView(const INetworkView&) = delete;
    INetworkView& operator=(const INetworkView&) = delete;

    virtual NetworkViewID GetViewID() const = 0;
    virtual void SetViewID(const NetworkViewID& viewID) = 0;
    virtual int32_t GetGroup() const = 0;
    // The address of the owning peer; IPv4 0 when the server owns it.
    virtual NetKit::SystemAddress GetOwnerAddress() const = 0;
    // The engine object scripts see; null when there is none.
    virtual Object* GetObject() const { return nullptr; }
    // The game object a network destroy removes; null when there is none.
    virtual Object* GetGameObject() const { return nullptr; }
    virtual int32_t GetInstanceID() const { return 0; }

    virtual void SendState(const NetKit::SystemAddress& target, bool broadcast) = 0;
    virtual void SendStateToOthers() = 0;
    // The stream stands after the view identifier; messageID is 127 (update)
    // or 128 (initial state).
    virtual void ReceiveState(NetKit::BitStream& stream, const NetworkMessageInfo& info, uint8_t messageID) = 0;
    virtual void SetScope(int32_t playerSlot, bool inScope) = 0;
    virtual void SetInitialStateSent(int32_t playerSlot, bool sent) = 0;
    virtual void ClearOnDisconnect() = 0;

    ListNode<INetworkView> m_StateNode;
    ListNode<INetworkView> m_AllViewsNode;
};
