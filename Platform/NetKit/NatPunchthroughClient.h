#pragma once

#include "Platform/NetKit/SystemAddress.h"

namespace NetKit
{
class Peer;

// Asks a NAT facilitator the peer is connected to for a path to a target
// peer. The facilitator answers with the outcome identifiers 69 to 74.
class NatPunchthroughClient
{
public:
    // Attaching binds the client to a peer; detaching forgets it.
    void Attach(Peer* peer) { m_Peer = peer; }
    void Detach() { m_Peer = nullptr; }
    bool IsAttached() const { return m_Peer != nullptr; }

    // Sends ID_NAT_PUNCHTHROUGH_REQUEST and the target's GUID to the
    // facilitator; false when detached or not connected to it.
    bool OpenNAT(const NetGUID& target, const SystemAddress& facilitator);

private:
    Peer* m_Peer = nullptr;
};

// Asks a tester which kind of NAT the peer sits behind: the request carries
// the port of a socket bound for the test, which stays open until the
// client goes. The tester answers ID_NAT_TYPE_DETECTION_RESULT and a type
// code 0 to 4.
class NatTypeDetectionClient
{
public:
    NatTypeDetectionClient() = default;
    ~NatTypeDetectionClient();
    NatTypeDetectionClient(const NatTypeDetectionClient&) = delete;
    NatTypeDetectionClient& operator=(const NatTypeDetectionClient&) = delete;

    void Attach(Peer* peer) { m_Peer = peer; }
    void Detach() { m_Peer = nullptr; }
    // False when detached, not connected to the tester or no socket binds.
    bool DetectNATType(const SystemAddress& tester);

private:
    Peer* m_Peer = nullptr;
    int m_Socket = -1;
};
} // namespace NetKit
