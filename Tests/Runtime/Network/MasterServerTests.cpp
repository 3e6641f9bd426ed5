// Host registration and host lists against a scripted master server on
// loopback, with a described interface list and a test wall clock.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cstring>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <string>
#include <vector>

#include "Platform/NetKit/LightweightDatabaseClient.h"
#include "Platform/NetKit/Peer.h"
#include "Platform/NetKit/StringCompressor.h"
#include "Runtime/Network/LocalAddress.h"
#include "Runtime/Network/MasterServerInterface.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkMessages.h"
#include "Runtime/Objects/Messages/MessageDefinition.h"
#include "Support/Eventually.h"
#include "Support/LogCapture.h"

using namespace NetKit;

namespace
{
// One message seen by the sink. The defaulted comparison covers name and value, so tests can
// compare whole events and lists of them.
struct MasterEvent
{
    std::string name;
    int32_t value;
    bool operator==(const MasterEvent&) const = default;
};

// The hooks below are plain functions without a context argument, so what they record or serve is
// kept at namespace scope. SetUp resets the events, the clock and the interface switch for each
// test.
std::vector<MasterEvent> s_MasterEvents;
// Tests move this clock by hand, in seconds: a step of 1 stays inside the two-second registration
// window, 3 passes it and 11 makes a periodic refresh due.
int64_t s_MasterNow = 5000;
bool s_HasInterface = true;
ifaddrs s_Interface;
sockaddr_in s_InterfaceAddress;

void RecordMasterEvent(const MessageDefinition& message, bool, const int32_t value)
{
    s_MasterEvents.push_back(MasterEvent{message.name, value});
}

int64_t MasterClock()
{
    return s_MasterNow;
}

// Hands out static storage, refilled on each call, so the list stays valid after the return. With
// s_HasInterface off it still reports success but gives an empty list, which is a machine without
// interfaces and not a failed lookup.
int OneInterface(ifaddrs** list)
{
    s_InterfaceAddress = sockaddr_in{};
    s_InterfaceAddress.sin_family = AF_INET;
    inet_pton(AF_INET, "10.1.2.3", &s_InterfaceAddress.sin_addr);
    s_Interface = ifaddrs{};
    s_Interface.ifa_name = const_cast<char*>("fake");
    s_Interface.ifa_flags = IFF_UP;
    s_Interface.ifa_addr = reinterpret_cast<sockaddr*>(&s_InterfaceAddress);
    *list = s_HasInterface ? &s_Interface : nullptr;
    return 0;
}

// Nothing is freed, because the list lives in static storage.
void KeepInterface(ifaddrs*)
{
}

// An Update row as the master server reads it.
struct UpdateRow
{
    std::string table;
    bool hasRowID = false;
    int32_t rowID = -1;
    std::vector<std::string> names;
    // Values are sorted by column type, so an index here does not match one in names. "Connected
    // players" is names[2] but numbers[1], because the text column "Game name" comes between.
    std::vector<double> numbers;
    std::vector<std::string> texts;
    std::vector<uint8_t> ip;
};

// Reads the fields in wire order and stops with false at the first one that is short or
// unexpected, which may leave the row partly filled. Columns are appended, so the caller has to
// pass a fresh row. An empty message, as NextMessage returns when nothing came, fails at the first
// read.
bool ParseUpdateRow(const std::vector<uint8_t>& bytes, UpdateRow& row)
{
    BitStream stream(bytes.data(), bytes.size());
    uint8_t identifier = 0, header[3] = {}, mode = 0, count = 0;
    EngineString table;
    bool password = true;
    // The order of these conditions is the message layout, as each Read moves the stream on. Of
    // the three header bytes only the first is checked. The password bit has to be clear, and a
    // row identifier follows only when its flag is set.
    if (!stream.Read(identifier) || identifier != ID_DATABASE_UPDATE_ROW || !stream.Read(header[0]) ||
        !stream.Read(header[1]) || !stream.Read(header[2]) || header[0] != 2 ||
        !StringCompressor::DecodeString(table, 32, stream) || !stream.ReadBit(password) || password ||
        !stream.Read(mode) || !stream.ReadBit(row.hasRowID) || (row.hasRowID && !stream.Read(row.rowID)) ||
        !stream.Read(count))
        return false;
    row.table = table.c_str();
    for (uint8_t i = 0; i < count; ++i)
    {
        EngineString name;
        uint8_t type = 0;
        bool empty = true;
        // A cell marked as empty fails the whole row, so each column that is counted has to carry
        // a value.
        if (!StringCompressor::DecodeString(name, 64, stream) || !stream.Read(type) || !stream.ReadBit(empty) || empty)
            return false;
        row.names.push_back(name.c_str());
        if (type == kNumericColumn)
        {
            double value = 0;
            if (!stream.Read(value))
                return false;
            row.numbers.push_back(value);
        }
        else if (type == kStringColumn)
        {
            EngineString text;
            if (!StringCompressor::DecodeString(text, 65535, stream))
                return false;
            row.texts.push_back(text.c_str());
        }
        else
        {
            // Any type other than numeric or string is read as binary: a 32-bit size, then that
            // many bytes.
            uint32_t size = 0;
            if (!stream.Read(size))
                return false;
            row.ip.resize(size);
            if (!stream.ReadBytes(row.ip.data(), size))
                return false;
        }
    }
    return true;
}

// A query reply of host rows: cells 4 to 12 of 13 columns.
struct HostRow
{
    std::string name;
    std::vector<uint8_t> ip;
    double port;
    std::string key;
};

// Builds the reply as the client reads it: the identifier, 13 column names with types, the row
// count, then the rows. A row is an identifier, the number of cells and the cells, each led by its
// column index, so columns 0 to 3 can be declared and left without a cell.
BitStream QueryReply(const std::vector<HostRow>& rows)
{
    // Each type has to agree with how the cell is written below: 1 for the text cells 5, 11 and
    // 12, 2 for the binary cell 9, and 0 for the numeric ones.
    static const uint8_t kTypes[13] = {0, 0, 0, 0, 0, 1, 0, 0, 0, 2, 0, 1, 1};
    BitStream reply;
    reply.Write<uint8_t>(ID_DATABASE_QUERY_REPLY);
    reply.Write<uint32_t>(13);
    for (int i = 0; i < 13; ++i)
    {
        const std::string name = "c" + std::to_string(i);
        StringCompressor::EncodeString(name.c_str(), name.size(), 32, reply);
        reply.Write<uint8_t>(kTypes[i]);
    }
    reply.Write<uint32_t>(uint32_t(rows.size()));
    uint32_t id = 1;
    for (const HostRow& row : rows)
    {
        reply.Write<uint32_t>(id++);
        // Nine cells follow, columns 4 to 12. Adding or removing one below means changing this
        // count, or the reader loses its place.
        reply.Write<uint32_t>(9);
        const auto number = [&](const uint32_t column, const double value)
        {
            reply.Write<uint32_t>(column);
            reply.WriteBit(false);
            reply.Write<double>(value);
        };
        const auto text = [&](const uint32_t column, const std::string& value)
        {
            reply.Write<uint32_t>(column);
            // A set flag means that the cell has no value, and then nothing may follow it.
            reply.WriteBit(value.empty());
            if (!value.empty())
                StringCompressor::EncodeString(value.c_str(), value.size(), 65535, reply);
        };
        // Cells 4 to 11 keep the column order that the registration test expects, from NAT at 4 to
        // the comment at 11. The fixed 3 in cell 6 is what the host list test reads back as
        // connectedPlayers, and cell 12 comes back as the guid.
        number(4, 1);
        text(5, row.name);
        number(6, 3);
        number(7, 8);
        number(8, 1);
        reply.Write<uint32_t>(9);
        reply.WriteBit(false);
        reply.Write<uint32_t>(uint32_t(row.ip.size()));
        // A binary cell's bytes start at a byte boundary.
        while (reply.GetNumberOfBitsUsed() % 8 != 0)
            reply.WriteBit(false);
        reply.WriteBytes(row.ip.data(), row.ip.size());
        number(10, row.port);
        text(11, "");
        text(12, row.key);
    }
    return reply;
}

std::vector<uint8_t> Slots(const std::vector<std::string>& texts, const size_t size)
{
    std::vector<uint8_t> bytes(size, 0);
    for (size_t i = 0; i < texts.size(); ++i)
        std::memcpy(bytes.data() + i * 16, texts[i].c_str(), texts[i].size());
    return bytes;
}

class MasterServerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        s_MasterEvents.clear();
        s_MasterNow = 5000;
        s_HasInterface = true;
        SetNetworkMessageSink(&RecordMasterEvent);
        SetInterfaceListSource(&OneInterface, &KeepInterface);
        SetNetworkManager(&manager);
        SetMasterServerInterface(&masterServer);
        masterServer.SetWallClock(&MasterClock);
        // Port 0 gives the lobby a free port, which LobbyAddress reads back. The lobby therefore
        // has to be started before its address is set as the master server.
        lobby.Startup(8, 0, "127.0.0.1");
        masterServer.SetMasterServerAddress(LobbyAddress());
    }
    void TearDown() override
    {
        // The global pointers are cleared while the fixture's members still exist; they are
        // destroyed after TearDown and would otherwise leave the pointers dangling.
        SetMasterServerInterface(nullptr);
        SetNetworkManager(nullptr);
        SetInterfaceListSource(nullptr, nullptr);
        SetNetworkMessageSink(nullptr);
    }

    SystemAddress LobbyAddress() const { return SystemAddress(htonl(INADDR_LOOPBACK), lobby.GetInternalID().port); }

    // Frames until the lobby takes a message that is not a connection notice.
    std::vector<uint8_t> NextMessage(Peer& peer)
    {
        // Stays empty if nothing but connection notices came before Eventually gives up, so
        // callers check the result or let ParseUpdateRow reject it.
        std::vector<uint8_t> bytes;
        Eventually(
            [&]
            {
                // The client only sends and receives while its managers are updated, so each
                // attempt runs one frame before it looks for a packet.
                UpdateNetworkManagers();
                Packet* const packet = peer.Receive();
                if (packet == nullptr)
                    return false;
                // A notice leaves the bytes empty, so the polling goes on to the next packet.
                if (packet->data[0] != ID_NEW_INCOMING_CONNECTION)
                    bytes.assign(packet->data, packet->data + packet->length);
                // Kept for tests that answer the client. It has to be copied before the packet is
                // given back to its peer.
                lastSender = packet->systemAddress;
                peer.DeallocatePacket(packet);
                return !bytes.empty();
            });
        return bytes;
    }
    // A few frames in which the lobby must take no message.
    bool NothingArrives(Peer& peer)
    {
        for (int i = 0; i < 100; ++i)
        {
            UpdateNetworkManagers();
            Thread::Sleep(0.001);
            // Takes all waiting packets in each round. The kind of packet is read before it is
            // deallocated, as its data is gone afterwards.
            while (Packet* const packet = peer.Receive())
            {
                const bool notice = packet->data[0] == ID_NEW_INCOMING_CONNECTION;
                peer.DeallocatePacket(packet);
                if (!notice)
                    return false;
            }
        }
        return true;
    }
    // Hands a message straight to the interface with a sender of the test's choice, without the
    // network. The result can be checked as soon as the call returns. The packet only points at
    // the local bytes, so it is valid for this call alone.
    void Dispatch(std::vector<uint8_t> bytes, const SystemAddress& sender)
    {
        Packet packet{sender, NetGUID(1), uint32_t(bytes.size()), uint32_t(bytes.size() * 8), bytes.data()};
        masterServer.HandlePacket(packet);
    }
    void Dispatch(const BitStream& stream, const SystemAddress& sender)
    {
        Dispatch(std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed()), sender);
    }

    NetworkManager manager;
    MasterServerInterface masterServer;
    Peer lobby;
    SystemAddress lastSender;
};
} // namespace

TEST_F(MasterServerTest, ARegistrationSendsTheRowOnceAndUpdatesOnlyWhatChanged)
{
    ASSERT_EQ(manager.InitializeServer(8, 0, "127.0.0.1"), 0);
    manager.SetDebugLevel(0);
    masterServer.RegisterHost("arena", "Deroz duel", "fast");
    UpdateRow row;
    ASSERT_TRUE(ParseUpdateRow(NextMessage(lobby), row));
    EXPECT_EQ(row.table, "arena");
    EXPECT_FALSE(row.hasRowID);
    EXPECT_EQ(row.names, (std::vector<std::string>{"NAT", "Game name", "Connected players", "Player limit",
                                                   "Password protected", "IP address", "Port", "Comment"}));
    // NAT, players (the server counts), limit, password, port.
    EXPECT_EQ(row.numbers, (std::vector<double>{0, 1, 9, 0, double(manager.GetLocalPort())}));
    EXPECT_EQ(row.texts, (std::vector<std::string>{"Deroz duel", "fast"}));
    EXPECT_EQ(row.ip, Slots({"10.1.2.3"}, 16));
    EXPECT_TRUE(masterServer.IsRegistered());

    // Within two seconds a second registration does nothing, silently.
    s_MasterNow += 1;
    {
        LogCapture log;
        masterServer.RegisterHost("arena", "Deroz duel", "fast");
        EXPECT_TRUE(NothingArrives(lobby));
        EXPECT_TRUE(log.Text().empty()) << log.Text();
    }

    // The identifier the master server assigns goes with later updates.
    Dispatch({200, 0, 0, 0, 77}, LobbyAddress());
    // The four bytes after the message identifier are a big-endian number, so 0, 0, 0, 77 gives
    // 77.
    EXPECT_EQ(masterServer.GetHostID(), 77);
    EXPECT_EQ(s_MasterEvents.back(), (MasterEvent{"OnMasterServerEvent", 3}));
    // Nothing has changed since the registration, so no row goes out.
    masterServer.SendHostUpdate();
    EXPECT_TRUE(NothingArrives(lobby));
    // Changes the player count and the limit, which gives the next update something to send.
    masterServer.SetDedicatedServer(true);
    masterServer.SendHostUpdate();
    // The row is replaced by a new one first, because ParseUpdateRow would append to the columns
    // of the earlier parse.
    ASSERT_TRUE(ParseUpdateRow(NextMessage(lobby), row = UpdateRow()));
    EXPECT_TRUE(row.hasRowID);
    EXPECT_EQ(row.rowID, 77);
    EXPECT_EQ(row.names.size(), 8u);
    // InitializeServer was given 8 players. The first row counted the server itself, as 1
    // connected of 9; a dedicated server does not count, which gives 0 of 8.
    EXPECT_EQ(row.numbers, (std::vector<double>{0, 0, 8, 0, double(manager.GetLocalPort())}));

    // An identifier from anyone else is not taken.
    Dispatch({200, 0, 0, 0, 5}, SystemAddress(htonl(INADDR_LOOPBACK), 9));
    EXPECT_EQ(masterServer.GetHostID(), 77);
}

TEST_F(MasterServerTest, RegistrationsThatCannotGoAreRefusedWithTheirEvent)
{
    struct Case
    {
        const char* type;
        const char* name;
        bool running;
        const char* error;
        int32_t event;
    };
    const Case cases[] = {
        {"", "n", true, "Empty game type given during host registration, aborting", 0},
        {"t", "", true, "Empty game name given during host registration, aborting", 1},
        {"t", "n", false, "It's not possible to register a host until it is running.", 2},
    };
    for (const Case& c : cases)
    {
        // The second case starts a server while the one from the first case is still running, and
        // the call has to return 0 again. The third case disconnects it.
        if (c.running)
            ASSERT_EQ(manager.InitializeServer(8, 0, "127.0.0.1"), 0);
        else
            manager.Disconnect(0, true);
        // Cleared after the server was started or stopped, so that only events from RegisterHost
        // are compared.
        s_MasterEvents.clear();
        LogCapture log;
        masterServer.RegisterHost(c.type, c.name, "");
        EXPECT_NE(log.Text().find(c.error), std::string::npos) << log.Text();
        EXPECT_EQ(s_MasterEvents, (std::vector<MasterEvent>{{"OnMasterServerEvent", c.event}}));
        EXPECT_FALSE(masterServer.IsRegistered());
    }

    // Without a local IPv4 address nothing is sent.
    ASSERT_EQ(manager.InitializeServer(8, 0, "127.0.0.1"), 0);
    // The lookup now succeeds with an empty list. SetUp turns the interface on again for the next
    // test.
    s_HasInterface = false;
    LogCapture log;
    masterServer.RegisterHost("t", "n", "");
    EXPECT_TRUE(NothingArrives(lobby));
    EXPECT_NE(log.Text().find("Could not retrieve internal IP address. Host registration failed."), std::string::npos);
    EXPECT_FALSE(masterServer.IsRegistered());
}

TEST_F(MasterServerTest, OnlyNamesOfTwoCharactersOrMoreAreRefreshedPeriodically)
{
    ASSERT_EQ(manager.InitializeServer(8, 0, "127.0.0.1"), 0);
    for (const char* name : {"x", "xy"})
    {
        // Put back to false so that setting it to true further down is a change in both rounds,
        // and there is something to refresh.
        masterServer.SetDedicatedServer(false);
        // The clock starts at 5000. "x" is registered at 5003 and looked at again at 5014; "xy" is
        // registered at 5017, past the two-second window, and refreshed at 5028.
        s_MasterNow += 3;
        masterServer.RegisterHost("t", name, "");
        UpdateRow row;
        ASSERT_TRUE(ParseUpdateRow(NextMessage(lobby), row));
        masterServer.SetDedicatedServer(true);
        s_MasterNow += 11;
        if (std::string(name).size() == 1)
            EXPECT_TRUE(NothingArrives(lobby));
        else
            EXPECT_TRUE(ParseUpdateRow(NextMessage(lobby), row = UpdateRow()));
    }
}

TEST_F(MasterServerTest, AHostListKeepsWellFormedRowsAndARedirectAsksTheNewServer)
{
    masterServer.QueryHostList("arena");
    std::vector<uint8_t> query = NextMessage(lobby);
    ASSERT_FALSE(query.empty());
    EXPECT_EQ(query[0], ID_DATABASE_QUERY_REQUEST);
    // Saved now, because the next NextMessage overwrites lastSender and both replies below go to
    // this client.
    const SystemAddress client = lastSender;

    LogCapture log;
    // "A" has three slots with one filled and yields one address. The 20 bytes of "B" are not a
    // multiple of 16, so it stays in the list without addresses. The last two rows are dropped,
    // each with its own log line, which leaves two hosts.
    const BitStream reply = QueryReply({
        {"A", Slots({"1.2.3.4"}, 48), 7000, "k1"},
        {"B", std::vector<uint8_t>(20, '1'), 7001, "k2"},
        {"", Slots({"1.2.3.4"}, 16), 7002, "k3"},
        {"D", Slots({"1.2.3.4"}, 16), 0, "k4"},
    });
    ASSERT_TRUE(lobby.Send(&reply, HIGH_PRIORITY, RELIABLE_ORDERED, 0, client, false));
    ASSERT_TRUE(Eventually(
        [&]
        {
            UpdateNetworkManagers();
            return !s_MasterEvents.empty();
        }));
    EXPECT_EQ(s_MasterEvents.back(), (MasterEvent{"OnMasterServerEvent", 4}));
    const MasterServerInterface::HostList& hosts = masterServer.GetHostList();
    ASSERT_EQ(hosts.size(), 2u);
    EXPECT_EQ(hosts[0].gameName, "A");
    EXPECT_EQ(hosts[0].gameType, "arena");
    ASSERT_EQ(hosts[0].ip.size(), 1u);
    EXPECT_EQ(hosts[0].ip[0], "1.2.3.4");
    EXPECT_EQ(hosts[0].port, 7000);
    EXPECT_EQ(hosts[0].connectedPlayers, 3);
    EXPECT_TRUE(hosts[0].passwordProtected);
    EXPECT_EQ(hosts[0].comment, "");
    EXPECT_EQ(hosts[0].guid, "k1");
    EXPECT_TRUE(hosts[1].ip.empty());
    EXPECT_NE(log.Text().find("Malformed data inside IP information packet. Size was 20.000000"), std::string::npos);
    size_t malformed = 0;
    // The search restarts one character after each hit, so each occurrence is counted once.
    for (size_t at = 0; (at = log.Text().find("Received malformed data in the host list", at)) != std::string::npos;
         ++at)
        ++malformed;
    EXPECT_EQ(malformed, 2u);

    // A redirect from anyone but the master server is not taken.
    Peer newLobby;
    newLobby.Startup(8, 0, "127.0.0.1");
    const SystemAddress newAddress(htonl(INADDR_LOOPBACK), newLobby.GetInternalID().port);
    BitStream redirect;
    // A redirect carries two addresses in this order: the new master server, then the facilitator
    // that the manager is expected to report at the end.
    redirect.Write<uint8_t>(MasterServerInterface::kRedirect);
    newAddress.Write(redirect);
    SystemAddress(htonl(INADDR_LOOPBACK), 50005).Write(redirect);
    // Only the port differs from the lobby's address, so the sender check has to compare ports as
    // well as hosts.
    Dispatch(redirect, SystemAddress(htonl(INADDR_LOOPBACK), 9));
    EXPECT_EQ(masterServer.GetMasterServerAddress(), LobbyAddress());

    // From the master server it moves the queries, which go again.
    ASSERT_TRUE(lobby.Send(&redirect, HIGH_PRIORITY, RELIABLE_ORDERED, 0, client, false));
    // No new QueryHostList call was made; the redirect alone has to repeat the earlier query at
    // the new server.
    query = NextMessage(newLobby);
    ASSERT_FALSE(query.empty());
    EXPECT_EQ(query[0], ID_DATABASE_QUERY_REQUEST);
    EXPECT_EQ(masterServer.GetMasterServerAddress(), newAddress);
    EXPECT_EQ(manager.GetFacilitatorAddress(), SystemAddress(htonl(INADDR_LOOPBACK), 50005));
}

TEST_F(MasterServerTest, TextIsLoggedAsDataAndTheServerAnswersAreNamed)
{
    const SystemAddress lobbyAddress = LobbyAddress();
    struct Case
    {
        std::vector<uint8_t> bytes;
        const char* logged;
    };
    // After 202 comes a four-byte big-endian length and then the text. A length of 0, or one of 9
    // with a single byte behind it, logs nothing. "%s%n" has to appear unchanged, which shows that
    // the text is not used as a format string. The last expectation stops at the colon because the
    // lobby's port differs between runs.
    const Case cases[] = {
        {{202, 0, 0, 0, 0}, nullptr},
        {{202, 0, 0, 0, 9, 'x'}, nullptr},
        {{202, 0, 0, 0, 4, '%', 's', '%', 'n'}, "Message from master server: %s%n"},
        {{79}, "Unkown game type"},
        {{80}, "Incorrect master server password"},
        {{99}, "Unknown message from master server (127.0.0.1:"},
    };
    for (const Case& c : cases)
    {
        // A new capture for each case, so a line logged by an earlier one cannot satisfy or spoil
        // the check.
        LogCapture log;
        Dispatch(c.bytes, lobbyAddress);
        if (c.logged == nullptr)
            EXPECT_TRUE(log.Text().empty()) << log.Text();
        else
            EXPECT_NE(log.Text().find(c.logged), std::string::npos) << log.Text();
    }
}
