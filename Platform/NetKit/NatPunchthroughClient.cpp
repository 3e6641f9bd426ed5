/*
 * Sends two kinds of NAT request over a connection the attached peer already has. Both calls check
 * the peer and the connection, build a short message and pass it to Peer::Send, so true says
 * nothing yet about the outcome.
 */
#include "Platform/NetKit/NatPunchthroughClient.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "Platform/NetKit/BitStream.h"
#include "Platform/NetKit/MessageIdentifiers.h"
#include "Platform/NetKit/Peer.h"

namespace NetKit
{
bool NatPunchthroughClient::OpenNAT(const NetGUID& target, const SystemAddress& facilitator)
{
    if (m_Peer == nullptr || !m_Peer->IsConnected(facilitator))
        return false;
    BitStream request;
    request.Write<uint8_t>(ID_NAT_PUNCHTHROUGH_REQUEST);
    request.Write<uint64_t>(target.g);
    return m_Peer->Send(&request, HIGH_PRIORITY, RELIABLE_ORDERED, 0, facilitator, false);
}

NatTypeDetectionClient::~NatTypeDetectionClient()
{
    if (m_Socket >= 0)
        close(m_Socket);
}

bool NatTypeDetectionClient::DetectNATType(const SystemAddress& tester)
{
    if (m_Peer == nullptr || !m_Peer->IsConnected(tester))
        return false;
    // The socket is kept between calls, so a repeated test reports the same port.
    if (m_Socket < 0)
    {
        m_Socket = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in local{};
        // Address and port stay zero from the braces, which lets the system choose a free port on
        // every interface.
        local.sin_family = AF_INET;
        if (m_Socket < 0 || bind(m_Socket, reinterpret_cast<const sockaddr*>(&local), sizeof(local)) != 0)
        {
            if (m_Socket >= 0)
                close(m_Socket);
            m_Socket = -1;
            return false;
        }
    }
    sockaddr_in bound{};
    socklen_t length = sizeof(bound);
    if (getsockname(m_Socket, reinterpret_cast<sockaddr*>(&bound), &length) != 0)
        return false;
    BitStream request;
    request.Write<uint8_t>(ID_NAT_TYPE_DETECTION_REQUEST);
    // BitStream::Write puts the most significant byte first itself, so the port is turned to host
    // order before it.
    request.Write<uint16_t>(ntohs(bound.sin_port));
    return m_Peer->Send(&request, HIGH_PRIORITY, RELIABLE, 0, tester, false);
}
} // namespace NetKit
