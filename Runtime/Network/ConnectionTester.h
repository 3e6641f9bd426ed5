#pragma once

#include <cstdint>

#include "Platform/NetKit/NatPunchthroughClient.h"
#include "Platform/NetKit/SystemAddress.h"

class NetworkManager;
namespace NetKit
{
class Peer;
}

// Tells whether the network manager's port is reachable from outside and
// which kind of NAT it sits behind, by asking a connection tester over a
// peer of its own. Its status is one of the codes below.
class ConnectionTester
{
public:
    enum Status : int32_t
    {
        kError = -2,
        kUndetermined = -1,
        kPublicReachable = 2,
        kPublicUnreachable = 3,
        kNATType3 = 5,
        kNATType4 = 6,
        kNATType1 = 7,
        kNATType2 = 8,
    };
    enum TestState : int32_t
    {
        kNoTest = 0,
        kNATTest = 1,
        kPortTest = 2,
    };
    static constexpr uint8_t kPortTestRequest = 253;
    static constexpr uint8_t kPortNotReachable = 254;
    // Whole seconds a test may run without an answer.
    static constexpr int64_t kTimeoutSeconds = 61;

    // Starts the own peer and connects it to the tester; the test itself is
    // requested once connected. The wall clock gives whole seconds.
    ConnectionTester(NetworkManager& manager, const NetKit::SystemAddress& tester, TestState test,
                     int64_t (*wallClock)());
    ~ConnectionTester();
    ConnectionTester(const ConnectionTester&) = delete;
    ConnectionTester& operator=(const ConnectionTester&) = delete;

    // Handles the tester's answers; the status.
    int32_t Update();
    void RequestTest();
    // The tester reached the manager's port from outside.
    void ReportReachable();

    int32_t GetStatus() const { return m_Status; }
    int32_t GetTestState() const { return m_TestState; }
    NetKit::Peer* GetPeer() const { return m_Peer; }

private:
    void Finish(int32_t status);

    NetworkManager& m_Manager;
    int32_t m_Status;
    int32_t m_TestState;
    NetKit::Peer* m_Peer;
    NetKit::NatPunchthroughClient m_NatPunchthrough;
    NetKit::NatTypeDetectionClient* m_NatTypeDetection;
    NetKit::SystemAddress m_TesterAddress;
    int64_t m_StartTime;
    int64_t (*m_WallClock)();
};
