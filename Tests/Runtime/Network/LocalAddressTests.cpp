/*
 * Checks local address lookup, the internet checksum, ping jobs and host resolving without needing
 * an outside network. The address tests replace the system's interface list with a described one
 * through SetInterfaceListSource, and the fixture puts the default source back afterwards. The
 * ping tests point PingTime at a loopback UDP socket and run each job on a worker thread that
 * holds its own reference. Both replacements are process-wide settings, so they have to be removed
 * before the objects behind them go away.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cstring>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "Platform/NetKit/SystemAddress.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Network/LocalAddress.h"
#include "Runtime/Network/PingTime.h"
#include "Support/Eventually.h"
#include "Support/LogCapture.h"

namespace
{
// A described interface list handed out in place of the system's.
struct FakeInterfaces
{
    // Entry i belongs to addresses[i]. Each kind of Add pushes to both vectors, even when the
    // address is not used, so that Link can pair them by index.
    std::vector<ifaddrs> entries;
    std::vector<sockaddr_in> addresses;
    std::vector<sockaddr_in6> v6;

    void Add(const char* dotted, const bool up = true)
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        inet_pton(AF_INET, dotted, &address.sin_addr);
        addresses.push_back(address);
        entries.push_back(ifaddrs{});
        entries.back().ifa_flags = up ? IFF_UP : 0;
        entries.back().ifa_name = const_cast<char*>("fake");
    }
    void AddWithoutAddress()
    {
        addresses.push_back(sockaddr_in{});
        entries.push_back(ifaddrs{});
        entries.back().ifa_flags = IFF_UP;
        entries.back().ifa_name = const_cast<char*>("none");
        entries.back().ifa_addr = reinterpret_cast<sockaddr*>(1); // replaced by Link
    }
    void AddIPv6()
    {
        v6.reserve(4);
        v6.push_back(sockaddr_in6{});
        v6.back().sin6_family = AF_INET6;
        addresses.push_back(sockaddr_in{});
        entries.push_back(ifaddrs{});
        entries.back().ifa_flags = IFF_UP;
        entries.back().ifa_name = const_cast<char*>("six");
        // Like the 1 above, this 2 is only a marker for Link and is never dereferenced as an
        // address.
        entries.back().ifa_addr = reinterpret_cast<sockaddr*>(2);
    }
    // Pointers into the vectors are set here and not in the Add methods, because a later push_back
    // can move the elements. Call it once, after the last Add: it replaces the markers, so a
    // second call could no longer tell the special entries apart.
    void Link()
    {
        for (size_t i = 0; i < entries.size(); ++i)
        {
            const uintptr_t marker = reinterpret_cast<uintptr_t>(entries[i].ifa_addr);
            entries[i].ifa_addr = marker == 1   ? nullptr
                                  : marker == 2 ? reinterpret_cast<sockaddr*>(&v6.back())
                                                : reinterpret_cast<sockaddr*>(&addresses[i]);
            entries[i].ifa_next = i + 1 < entries.size() ? &entries[i + 1] : nullptr;
        }
    }
};

// The source callbacks are plain function pointers without a context argument, so the list they
// serve and the release count live at namespace scope.
FakeInterfaces* s_Fake = nullptr;
int s_Released = 0;

int GetFake(ifaddrs** list)
{
    *list = s_Fake->entries.empty() ? nullptr : s_Fake->entries.data();
    return 0;
}

void ReleaseFake(ifaddrs*)
{
    ++s_Released;
}

class LocalAddressTest : public ::testing::Test
{
protected:
    // Every interface has to be added before this call, since it links the list and hands it out.
    void Install()
    {
        fake.Link();
        s_Fake = &fake;
        s_Released = 0;
        SetInterfaceListSource(&GetFake, &ReleaseFake);
    }
    void TearDown() override { SetInterfaceListSource(nullptr, nullptr); }

    FakeInterfaces fake;
};
} // namespace

TEST_F(LocalAddressTest, TheListKeepsTenUpIPv4AddressesAndNeverLoopback)
{
    fake.Add("127.0.0.1");
    fake.Add("10.9.9.9", false);
    fake.AddWithoutAddress();
    fake.AddIPv6();
    // The four entries above must all be skipped: loopback, down, without an address and IPv6. Of
    // these twelve only .1 to .10 fit, so the list ends at its limit of ten.
    for (int i = 1; i <= 12; ++i)
        fake.Add(("192.168.0." + std::to_string(i)).c_str());
    Install();

    LocalAddressList list;
    ASSERT_EQ(GetLocalAddressList(list), 10);
    EXPECT_EQ(std::string(list[0]), "192.168.0.1");
    EXPECT_EQ(std::string(list[9]), "192.168.0.10");
    // The list has to be given back exactly once per lookup, or the system's list would leak or be
    // freed twice.
    EXPECT_EQ(s_Released, 1);
}

TEST_F(LocalAddressTest, WithoutARouteTheFirstInterfaceAnswersAndWithNoneTheZeroAddress)
{
    // Runs before Install, so the answer does not come from a fake list.
    EXPECT_EQ(std::string(GetLocalIP("127.0.0.1").c_str()), "127.0.0.1");

    fake.Add("127.0.0.1");
    fake.Add("172.16.5.4");
    Install();
    // The broadcast address cannot be connected to without permission to broadcast.
    EXPECT_EQ(std::string(GetLocalIP("255.255.255.255").c_str()), "172.16.5.4");

    FakeInterfaces loopbackOnly;
    loopbackOnly.Add("127.0.0.1");
    loopbackOnly.Link();
    // No second Install is needed, because GetFake reads s_Fake on each call.
    s_Fake = &loopbackOnly;
    EXPECT_EQ(std::string(GetLocalIP("255.255.255.255").c_str()), "0.0.0.0");
}

TEST(InternetChecksumTests, MatchesTheReferenceVectors)
{
    // The expected values are for 16-bit words read on a little-endian machine. For 01 02 03 the
    // words are 0x0201 and 0x0003, their sum is 0x0204 and its complement is 0xFDFB; an odd last
    // byte counts as the low half of a word.
    struct Case
    {
        std::vector<uint8_t> bytes;
        uint16_t checksum;
    };
    // The checksum is the complement of the folded sum, in the data's byte order.
    const Case cases[] = {
        {{0x00, 0x01, 0xF2, 0x03, 0xF4, 0xF5, 0xF6, 0xF7}, 0x0D22},
        {{0x01, 0x02, 0x03}, 0xFDFB},
        {{}, 0xFFFF},
        {{0xFF, 0xFF, 0xFF, 0xFF}, 0x0000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(InternetChecksum(c.bytes.data(), c.bytes.size()), c.checksum);

    uint8_t echo[64];
    PingTime::BuildEchoRequest(echo);
    EXPECT_EQ(echo[0], 8);
    EXPECT_EQ(echo[8], 'X');
    EXPECT_EQ(echo[62], 'X');
    // A packet that already holds its own checksum sums to 0xFFFF, whose complement is 0. This is
    // how a receiver verifies it.
    EXPECT_EQ(InternetChecksum(echo, sizeof(echo)), 0);
}

namespace
{
// A loopback UDP socket stands in for the host being pinged.
struct FakeHost
{
    FakeHost()
    {
        socketHandle = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The port is left at 0, so the system picks a free one and getsockname reads it back for
        // the transport.
        bind(socketHandle, reinterpret_cast<const sockaddr*>(&local), sizeof(local));
        socklen_t length = sizeof(local);
        getsockname(socketHandle, reinterpret_cast<sockaddr*>(&local), &length);
        transport = PingTime::Transport{&OpenUDP, ntohs(local.sin_port)};
        // PingTime is given a pointer to this member, so the host has to outlive every job that
        // uses it.
        PingTime::SetTransport(&transport);
    }
    ~FakeHost()
    {
        PingTime::SetTransport(nullptr);
        close(socketHandle);
    }
    static int OpenUDP() { return socket(AF_INET, SOCK_DGRAM, 0); }

    int socketHandle;
    PingTime::Transport transport;
};

void RunOnWorker(PingTime* const job, Thread& worker)
{
    // This reference is the worker's. It is taken before the thread starts, so the job cannot be
    // freed under the run when the creator releases early.
    job->Retain();
    ASSERT_TRUE(worker.Run(&PingTime::Run, job));
}
} // namespace

TEST(PingTimeTests, ASilentHostEndsDoneWithNoTimeAndAnAnsweringOneIsTimed)
{
    FakeHost host;
    PingTime* const silent = PingTime::Create("127.0.0.1");
    Thread worker;
    RunOnWorker(silent, worker);
    worker.WaitForExit(false);
    EXPECT_TRUE(silent->IsDone());
    EXPECT_EQ(silent->GetTime(), -1);
    uint8_t request[128];
    sockaddr_in from{};
    socklen_t fromLength = sizeof(from);
    // The worker has exited, so its request is already queued and the read need not wait. The
    // buffer is larger than 64 bytes so that an oversized request would show in the returned
    // length.
    ASSERT_EQ(recvfrom(host.socketHandle, request, sizeof(request), MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from),
                       &fromLength),
              64);
    EXPECT_EQ(request[0], 8);
    silent->Release();

    PingTime* const answered = PingTime::Create("127.0.0.1");
    std::thread echo(
        [&]
        {
            uint8_t packet[64];
            sockaddr_in sender{};
            socklen_t senderLength = sizeof(sender);
            const ssize_t got = recvfrom(host.socketHandle, packet, sizeof(packet), 0,
                                         reinterpret_cast<sockaddr*>(&sender), &senderLength);
            // Type 0 is an ICMP echo reply; the rest of the request goes back as it came.
            packet[0] = 0;
            sendto(host.socketHandle, packet, size_t(got), 0, reinterpret_cast<const sockaddr*>(&sender), senderLength);
        });
    RunOnWorker(answered, worker);
    worker.WaitForExit(false);
    echo.join();
    EXPECT_TRUE(answered->IsDone());
    EXPECT_GE(answered->GetTime(), 0);
    answered->Release();
}

TEST(PingTimeTests, AnEmptyAddressIsLoggedAndNeverDone)
{
    LogCapture log;
    PingTime* const job = PingTime::Create("");
    Thread worker;
    RunOnWorker(job, worker);
    worker.WaitForExit(false);
    // The run ends without marking the job done, so here only WaitForExit tells that the worker
    // has finished.
    EXPECT_FALSE(job->IsDone());
    EXPECT_EQ(job->GetTime(), -1);
    EXPECT_NE(log.Text().find("No IP present in PingTime structure."), std::string::npos);
    job->Release();
}

TEST(PingTimeTests, AJobReleasedWhileRunningIsFreedByTheWorker)
{
    FakeHost host;
    PingTime* const job = PingTime::Create("127.0.0.1");
    Thread worker;
    RunOnWorker(job, worker);
    // The creator lets go at once; the worker's reference keeps it alive until
    // its run ends (AddressSanitizer reports a use after free or a leak otherwise).
    job->Release();
    worker.WaitForExit(false);
}

TEST(ResolveHostTests, OnlyAnUnsetAddressIsResolvedAndAFailureIsLogged)
{
    LogCapture log;
    // A binary address of 0 counts as unset. Resolving fills in the address and keeps the port,
    // here 50005.
    NetKit::SystemAddress unset(0, 50005);
    ResolveHostIfUnset(unset, "localhost", "cannot resolve");
    EXPECT_EQ(std::string(unset.ToString().c_str()), "127.0.0.1:50005");

    NetKit::SystemAddress set;
    set.FromString("10.1.2.3:7");
    ResolveHostIfUnset(set, "localhost", "cannot resolve");
    EXPECT_EQ(std::string(set.ToString().c_str()), "10.1.2.3:7");
    EXPECT_TRUE(log.Text().empty());

    NetKit::SystemAddress unresolved(0, 1);
    ResolveHostIfUnset(unresolved, "", "cannot resolve");
    EXPECT_EQ(unresolved.binaryAddress, 0u);
    EXPECT_NE(log.Text().find("cannot resolve"), std::string::npos);
}
