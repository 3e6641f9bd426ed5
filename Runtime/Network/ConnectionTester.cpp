/*
 * Runs one connection test against a remote tester and reduces its outcome to a status code. The
 * constructor connects a peer of its own; Update, called repeatedly, reads the packets and calls
 * RequestTest once the connection is accepted. Answers and failures received there end in Finish,
 * which stores the status and shuts the peer down. The test state selects the kind of test and,
 * once it is kNoTest, stops both the timeout and the packet loop, so later updates just return the
 * stored status.
 */
#include "Runtime/Network/ConnectionTester.h"

#include "Platform/NetKit/Peer.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/Network/NetworkManager.h"

using namespace NetKit;

ConnectionTester::ConnectionTester(NetworkManager& manager, const SystemAddress& tester, const TestState test,
                                   int64_t (*const wallClock)())
    : m_Manager(manager), m_Status(kUndetermined), m_TestState(test), m_Peer(Peer::GetInstance()),
      m_NatTypeDetection(NewWithLabel<NatTypeDetectionClient>(MemoryLabel::Network)), m_TesterAddress(tester),
      m_StartTime(wallClock()), m_WallClock(wallClock)
{
    m_NatTypeDetection->Attach(m_Peer);
    // Connect is tried only when Startup succeeded. If either fails the object still exists, and
    // Update keeps returning kError.
    if (!m_Peer->Startup(1, 0) ||
        !m_Peer->Connect(tester.ToString(false).c_str(), tester.port, nullptr, 0, 0, 12, 500, 0))
    {
        ErrorString(FormatString("Failed to connect to connection tester at %s", tester.ToString().c_str()));
        m_Status = kError;
        m_TestState = kNoTest;
    }
}

ConnectionTester::~ConnectionTester()
{
    // Both NAT clients let go of the peer before it is destroyed. The punchthrough client is a
    // member that outlives this body, so it would otherwise still be attached to a destroyed peer.
    m_NatTypeDetection->Detach();
    DeleteWithLabel(m_NatTypeDetection, MemoryLabel::Network);
    m_NatPunchthrough.Detach();
    Peer::DestroyInstance(m_Peer);
}

// Ends the test but keeps the peer object, which lives until the destructor.
void ConnectionTester::Finish(const int32_t status)
{
    m_Status = status;
    m_TestState = kNoTest;
    m_Peer->Shutdown(200, 0, LOW_PRIORITY);
}

// Update handles only the tester's negative answer to a port test; the positive one enters here.
void ConnectionTester::ReportReachable()
{
    Finish(kPublicReachable);
}

int32_t ConnectionTester::Update()
{
    const bool info = m_Manager.GetDebugLevel() > 0;
    // The time counts from construction, so connecting is included. A test begun at 1000 still
    // runs at 1060 and times out at 1061.
    if (m_TestState != kNoTest && m_WallClock() - m_StartTime >= kTimeoutSeconds)
    {
        LogString("Timeout during connection test");
        m_TestState = kNoTest;
        m_Status = kError;
        return m_Status;
    }
    // Handles all waiting packets in one call. The state is checked again after each, since Finish
    // may have ended the test.
    while (m_Peer->IsActive() && m_TestState != kNoTest)
    {
        Packet* const packet = m_Peer->Receive();
        if (packet == nullptr)
            break;
        // What is needed is copied out first, as the packet may not be read after
        // DeallocatePacket. An empty packet gives identifier 0, and one without a second byte
        // gives type 0xFF, which the range check below rejects.
        const SystemAddress sender = packet->systemAddress;
        const uint8_t identifier = packet->length > 0 ? packet->data[0] : 0;
        const uint8_t natType = packet->length > 1 ? packet->data[1] : 0xFF;
        m_Peer->DeallocatePacket(packet);
        switch (identifier)
        {
        // An existing connection serves as well as a new one, so the test is requested at once.
        case ID_ALREADY_CONNECTED:
            if (info)
                LogString("Already connected to connection tester, attempting to trigger new test.");
            [[fallthrough]];
        case ID_CONNECTION_REQUEST_ACCEPTED:
            RequestTest();
            break;
        case ID_CONNECTION_ATTEMPT_FAILED:
            if (info)
                LogString(FormatString("Failed to connect to connection tester at %s", sender.ToString().c_str()));
            Finish(kError);
            break;
        case ID_NO_FREE_INCOMING_CONNECTIONS:
            ErrorString("The connection tester is not accepting new connections, test finished.");
            Finish(kError);
            break;
        case ID_DISCONNECTION_NOTIFICATION:
            if (info)
                LogString("Disconnected from connection tester.");
            Finish(kError);
            break;
        case ID_CONNECTION_LOST:
            ErrorString("Lost connection to connection tester.");
            Finish(kError);
            break;
        case ID_CONNECTION_BANNED:
            if (info)
                LogString("The connection tester has banned this connection.");
            Finish(kError);
            break;
        case ID_NAT_TYPE_DETECTION_RESULT:
        {
            // The tester's byte is an index, not a status, and the codes are not in the same
            // order: byte 1 becomes kNATType1 (7), byte 3 becomes kNATType3 (5).
            static constexpr int32_t kByType[] = {kPublicReachable, kNATType1, kNATType2, kNATType3, kNATType4};
            if (natType < 5)
                Finish(kByType[natType]);
            else
            {
                ErrorString("Connection Tester returned invalid NAT type.");
                Finish(kError);
            }
            break;
        }
        case kPortNotReachable:
            Finish(kPublicUnreachable);
            break;
        // An unknown message does not end the test; it runs on until an answer or the timeout.
        default:
            if (info)
                LogString(FormatString("Received invalid message type %d from connection tester at %s", int(identifier),
                                       sender.ToString().c_str()));
            break;
        }
    }
    return m_Status;
}

// Only sends the request; the answer arrives later in Update.
void ConnectionTester::RequestTest()
{
    const bool info = m_Manager.GetDebugLevel() > 0;
    if (m_TestState == kNATTest)
    {
        if (info)
            LogString("Starting NAT connection test.");
        m_NatTypeDetection->DetectNATType(m_TesterAddress);
        return;
    }
    // This is the manager's port, the one under test, not the port of this peer. The request is
    // the identifier byte followed by the port as 32 bits.
    const int32_t port = m_Manager.GetLocalPort();
    BitStream request;
    request.Write<uint8_t>(kPortTestRequest);
    request.Write<int32_t>(port);
    m_Peer->Send(&request, HIGH_PRIORITY, RELIABLE, 0, m_TesterAddress, false);
    if (info)
        LogString(FormatString("Connection Tester requesting test on external IP and port %d", port));
}
