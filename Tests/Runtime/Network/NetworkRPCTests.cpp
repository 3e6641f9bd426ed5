// Remote calls from a loopback player reaching the scripts of a server's
// network view: method search, parameter forms, relays, groups, coroutines.
#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <cstring>
#include <netinet/in.h>
#include <string>
#include <vector>

#include "Managed/Engine/Core/Attributes.h"
#include "Managed/Engine/Network/BitStream.h"
#include "Managed/Engine/Network/NetworkView.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Platform/NetKit/Peer.h"
#include "Platform/NetKit/StringCompressor.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkRPC.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Network/StatePacker.h"
#include "Support/Eventually.h"
#include "Tests/Runtime/Mono/EngineTestFixture.h"

using namespace NetKit;
using EngineTestScripts::Record;

namespace NetworkTestScripts
{
using System::Collections::IEnumerator;

std::string Utf8(System::String* text)
{
    if (text == nullptr)
        return "null";
    std::string buffer(size_t(text->GetLength()) * 3 + 1, '\0');
    ManagedStringToUtf8(text, buffer.data(), buffer.size());
    buffer.resize(std::strlen(buffer.c_str()));
    return buffer;
}

// Two scripts with the same call; the first throws on request.
class Alpha : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    void Hit(int32_t amount)
    {
        Record("Alpha Hit " + std::to_string(amount));
        if (s_Throw)
            ThrowInvalidOperationException("alpha failed");
    }
    void Forms(int32_t number, float ratio, System::String* text, bool flag, DerozEngine::NetworkViewID id,
               DerozEngine::NetworkMessageInfo info)
    {
        Record("Forms " + std::to_string(number) + " " + std::to_string(ratio) + " " + Utf8(text).substr(0, 8) + " " +
               std::to_string(Utf8(text).size()) + " " + (flag ? "true" : "false") + " " + std::to_string(id.id) +
               " sender " + std::to_string(info.m_Sender.index) + " at " + std::to_string(info.m_TimeStamp) + " view " +
               std::to_string(info.m_ViewID.id));
    }
    void Small(int16_t value) { Record("Small " + std::to_string(value)); }
    void Bytes(System::ArrayOf<uint8_t>* bytes)
    {
        std::string text = "Bytes";
        for (uintptr_t i = 0; i < uintptr_t(bytes->Length()); ++i)
            text += " " + std::to_string(bytes->Data()[i]);
        Record(text);
    }
    void Names(System::ArrayOf<System::String*>*) { Record("Names"); }
    IEnumerator* March() { return MarchBody(); }

    static inline bool s_Throw = false;

private:
    ManagedIterator MarchBody()
    {
        Record("March 1");
        co_yield nullptr;
        Record("March 2");
    }
};

class Beta : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    void Hit(int32_t amount) { Record("Beta Hit " + std::to_string(amount)); }
};

// Has the method but not the attribute.
class Unmarked : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    void Hit(int32_t amount) { Record("Unmarked Hit " + std::to_string(amount)); }
};

// Tells its creation by the network, with the record's sender and time.
class Spawned : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    void OnNetworkInstantiate(DerozEngine::NetworkMessageInfo info)
    {
        Record(Utf8(get_name()) + " instantiated by " + std::to_string(info.m_Sender.index) + " at " +
               std::to_string(info.m_TimeStamp));
    }
};

// Packs one number of its own; a read is recorded with the sender.
class Sync : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    void OnSerializeNetworkView(DerozEngine::BitStream* stream, DerozEngine::NetworkMessageInfo info)
    {
        stream->Serialize(m_Value);
        Record(std::string(stream->get_isReading() ? "read " : "wrote ") + std::to_string(m_Value) + " sender " +
               std::to_string(info.m_Sender.index));
    }

    int32_t m_Value = 0;
};

void Register()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    ManagedImage* const image = ManagedImageCreate("NetworkTestScripts", "NetworkTestScripts.dll");
    RegisterManagedClass<Alpha>(image, "", "Alpha")
        .Parent(DerozEngine::MonoBehaviour::s_Class)
        .Method<&Alpha::Hit>("Hit")
        .Attribute<DerozEngine::RPC>()
        .Method<&Alpha::Forms>("Forms")
        .Attribute<DerozEngine::RPC>()
        .Method<&Alpha::Small>("Small")
        .Attribute<DerozEngine::RPC>()
        .Method<&Alpha::Bytes>("Bytes")
        .Attribute<DerozEngine::RPC>()
        .Method<&Alpha::Names>("Names")
        .Attribute<DerozEngine::RPC>()
        .Method<&Alpha::March>("March")
        .Attribute<DerozEngine::RPC>();
    RegisterManagedClass<Beta>(image, "", "Beta")
        .Parent(DerozEngine::MonoBehaviour::s_Class)
        .Method<&Beta::Hit>("Hit")
        .Attribute<DerozEngine::RPC>();
    RegisterManagedClass<Spawned>(image, "", "Spawned")
        .Parent(DerozEngine::MonoBehaviour::s_Class)
        .Method<&Spawned::OnNetworkInstantiate>("OnNetworkInstantiate");
    RegisterManagedClass<Sync>(image, "", "Sync")
        .Parent(DerozEngine::MonoBehaviour::s_Class)
        .Method<&Sync::OnSerializeNetworkView>("OnSerializeNetworkView");
    RegisterManagedClass<Unmarked>(image, "", "Unmarked")
        .Parent(DerozEngine::MonoBehaviour::s_Class)
        .Method<&Unmarked::Hit>("Hit");
}
} // namespace NetworkTestScripts

namespace
{
float FrozenClock()
{
    return -10.0f;
}

class TestNetworkManager : public NetworkManager
{
public:
    using NetworkManager::FindPlayerEntry;
};

struct Player
{
    Peer peer;
    int32_t playerID = -1;
    std::vector<std::vector<uint8_t>> calls;

    Player() { peer.Startup(4, 0, "127.0.0.1"); }
};

Player* s_Relayed = nullptr;
void RecordRelayed(RPCParameters* const parameters)
{
    if (s_Relayed != nullptr)
        s_Relayed->calls.emplace_back(parameters->input, parameters->input + (parameters->numberOfBitsOfData + 7) / 8);
}

class NetworkRPCTest : public EngineScriptingTest
{
protected:
    void SetUp() override
    {
        ScriptingInitializeRuntime();
        RegisterDerozEngineImage();
        NetworkTestScripts::Register();
        EngineScriptingTest::SetUp();
        {
            LogCapture quiet;
            m_MonoManager->SetAssemblyNames({"DerozEngine.dll", "EngineTestScripts.dll", "NetworkTestScripts.dll"});
            m_MonoManager->PostLoadSetup(4);
        }
        NetworkTestScripts::Alpha::s_Throw = false;
        GetRuntimeSceneManager().CreateEmptyActiveScene();
        manager = NewWithLabel<TestNetworkManager>(MemoryLabel::Network);
        SetNetworkManager(manager);
        manager->SetRealtimeClock(&FrozenClock);
        ASSERT_EQ(manager->InitializeServer(8, 0, "127.0.0.1"), 0);
        serverAddress = SystemAddress(htonl(INADDR_LOOPBACK), uint16_t(manager->GetLocalPort()));
        InstallRPCRegistration();
        turret = MakeGameObject("Turret", {NetworkView::kClassID});
        view = &ComponentOf<NetworkView>(*turret);
        view->SetViewID(NetworkViewID::MakeScene(7));
    }
    void TearDown() override
    {
        s_Relayed = nullptr;
        EngineScriptingTest::TearDown();
        MonoScriptCache::SetRPCRegistrationCallback(nullptr);
        SetNetworkManager(nullptr);
        DeleteWithLabel(manager, MemoryLabel::Network);
    }
    void RegisterTestClasses() override
    {
        EngineScriptingTest::RegisterTestClasses();
        RegisterClassCallbacks(NetworkView::kClassID, &NetworkView::RegisterClassInfo, nullptr, nullptr, nullptr);
    }

    MonoBehaviour* AddNetworkScript(const char* className, Deroz::GameObject* gameObject = nullptr)
    {
        MonoBehaviour* const behaviour = Create<MonoBehaviour>(MonoBehaviour::kClassID);
        behaviour->Reset();
        (gameObject != nullptr ? gameObject : turret)->AppendComponentRaw(behaviour);
        behaviour->SetScriptingClass(ScriptingFindClass("NetworkTestScripts.dll", "", className), nullptr);
        behaviour->PostLoadSetup(4);
        return behaviour;
    }

    template <class Condition>
    bool Frames(Condition condition)
    {
        return Eventually(
            [&]
            {
                manager->UpdateFrame();
                return condition();
            });
    }

    void Join(Player& player)
    {
        ASSERT_TRUE(player.peer.Connect("127.0.0.1", serverAddress.port, nullptr, 0));
        std::vector<uint8_t> bytes;
        auto next = [&]
        {
            bytes.clear();
            Frames(
                [&]
                {
                    Packet* const packet = player.peer.Receive();
                    if (packet == nullptr)
                        return false;
                    bytes.assign(packet->data, packet->data + packet->length);
                    player.peer.DeallocatePacket(packet);
                    return true;
                });
        };
        next();
        ASSERT_EQ(bytes.at(0), ID_CONNECTION_REQUEST_ACCEPTED);
        BitStream request;
        request.Write<uint8_t>(ID_INIT_REQUEST);
        request.Write<int32_t>(1);
        ASSERT_TRUE(player.peer.Send(&request, HIGH_PRIORITY, RELIABLE_ORDERED, 0, serverAddress, false));
        next();
        BitStream stream(bytes.data(), bytes.size());
        uint8_t identifier = 0;
        int32_t one = 0, serverID = 0;
        stream.Read(identifier);
        stream.Read(one);
        stream.Read(serverID);
        stream.Read(player.playerID);
        ASSERT_EQ(identifier, ID_INIT_REPLY);
    }

    static BitStream Header(const NetworkViewID& id, uint8_t mode)
    {
        BitStream payload;
        id.WritePacked(payload);
        payload.WriteBits(&mode, 3);
        return payload;
    }

    // Sends the call and runs frames until the event count grows by expected.
    void Call(Player& player, const char* name, const BitStream& payload, const size_t expected = 1)
    {
        const uint64_t timestamp = 2500;
        ASSERT_TRUE(
            player.peer.RPC(name, &payload, HIGH_PRIORITY, RELIABLE_ORDERED, 0, serverAddress, false, &timestamp));
        const size_t before = Events().size();
        Frames([&] { return Events().size() >= before + expected; });
        for (int i = 0; i < 10; ++i)
            manager->UpdateFrame();
    }

    TestNetworkManager* manager = nullptr;
    SystemAddress serverAddress;
    Deroz::GameObject* turret = nullptr;
    NetworkView* view = nullptr;
};

BitStream IntCall(const NetworkViewID& id, int32_t value)
{
    BitStream payload;
    id.WritePacked(payload);
    uint8_t mode = 0;
    payload.WriteBits(&mode, 3);
    StatePacker packer(payload, false);
    packer.Serialize(value);
    return payload;
}
} // namespace

TEST_F(NetworkRPCTest, TheFirstScriptWithTheMethodRunsItAndTheNextOnlyWhenItThrows)
{
    AddNetworkScript("Alpha");
    AddNetworkScript("Beta");
    Player player;
    Join(player);
    Call(player, "Hit", IntCall(view->GetViewID(), 5));
    EXPECT_EQ(Events(), (std::vector<std::string>{"Alpha Hit 5"}));

    Events().clear();
    NetworkTestScripts::Alpha::s_Throw = true;
    LogCapture log;
    Call(player, "Hit", IntCall(view->GetViewID(), 6), 2);
    EXPECT_EQ(Events(), (std::vector<std::string>{"Alpha Hit 6", "Beta Hit 6"}));
    EXPECT_EQ(CountContaining(log, "alpha failed"), 1);
}

TEST_F(NetworkRPCTest, AMethodWithoutTheAttributeStopsTheSearch)
{
    AddNetworkScript("Unmarked");
    AddNetworkScript("Beta");
    Player player;
    Join(player);
    LogCapture log;
    Call(player, "Hit", IntCall(view->GetViewID(), 5), 0);
    EXPECT_TRUE(Events().empty());
    EXPECT_EQ(CountContaining(log, "RPC call failed because the function 'Hit' in 'Unmarked' does not have the RPC "
                                   "attribute. You need to add the RPC attribute in front of the function declaration"),
              1);
}

TEST_F(NetworkRPCTest, ParametersArriveInTheirFormsAndMismatchesAreRefused)
{
    AddNetworkScript("Alpha");
    Player player;
    Join(player);
    {
        BitStream payload = Header(view->GetViewID(), 0);
        StatePacker packer(payload, false);
        int32_t number = -12;
        float ratio = 0.5f;
        packer.Serialize(number);
        packer.Serialize(ratio, -1.0f);
        const std::string text = "abcdefgh" + std::string(4992, 'x');
        StringCompressor::EncodeString(text.c_str(), text.size(), StringCompressor::kMaxCharacters, payload);
        bool flag = true;
        packer.Serialize(flag);
        NetworkViewID id{0, 40, 0};
        packer.Serialize(id);
        Call(player, "Forms", payload);
    }
    ASSERT_EQ(Events().size(), 1u);
    EXPECT_EQ(Events()[0], "Forms -12 0.500000 abcdefgh 4095 true 40 sender " + std::to_string(player.playerID) +
                               " at 2.500000 view 7");

    Events().clear();
    {
        BitStream payload = Header(view->GetViewID(), 0);
        const uint32_t header = payload.GetNumberOfBitsUsed();
        StatePacker packer(payload, false);
        int32_t count = 10;
        packer.Serialize(count);
        uint8_t bytes[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
        payload.WriteBytes(bytes, sizeof(bytes));
        EXPECT_EQ(payload.GetNumberOfBitsUsed() - header, 32u + 80u);
        Call(player, "Bytes", payload);
    }
    EXPECT_EQ(Events(), (std::vector<std::string>{"Bytes 1 2 3 4 5 6 7 8 9 10"}));

    Events().clear();
    LogCapture log;
    {
        BitStream small = Header(view->GetViewID(), 0);
        small.Write<int16_t>(3);
        Call(player, "Small", small, 0);
        // A count whose bytes exceed the payload, and strings by reference.
        BitStream tooMany = Header(view->GetViewID(), 0);
        tooMany.Write<int32_t>(1000000);
        tooMany.Write<int32_t>(0);
        Call(player, "Bytes", tooMany, 0);
        BitStream names = Header(view->GetViewID(), 0);
        names.Write<int32_t>(0);
        Call(player, "Names", names, 0);
    }
    EXPECT_TRUE(Events().empty());
    for (const char* method : {"Small", "Bytes", "Names"})
        EXPECT_EQ(CountContaining(log, std::string("Failed to invoke arriving RPC method because the parameters didn't "
                                                   "match the function declaration. '") +
                                           method + "' of 'Alpha'."),
                  1)
            << method;
}

TEST_F(NetworkRPCTest, ARelayedCallReachesItsPlayerWithTheRelayBitClearedAndTheSameParameters)
{
    AddNetworkScript("Alpha");
    Player sender, target;
    Join(sender);
    Join(target);
    s_Relayed = &target;
    target.peer.RegisterAsRemoteProcedureCall("Hit", &RecordRelayed);

    BitStream payload = Header(view->GetViewID(), 3);
    payload.WriteBit(true);
    payload.Write<int32_t>(target.playerID);
    StatePacker packer(payload, false);
    int32_t amount = 9;
    packer.Serialize(amount);
    ASSERT_TRUE(sender.peer.RPC("Hit", &payload, HIGH_PRIORITY, RELIABLE_ORDERED, 0, serverAddress, false, nullptr));
    ASSERT_TRUE(Frames(
        [&]
        {
            while (Packet* const packet = target.peer.Receive())
                target.peer.DeallocatePacket(packet);
            return !target.calls.empty();
        }));
    EXPECT_TRUE(Events().empty());

    BitStream expected = Header(view->GetViewID(), 3);
    expected.WriteBit(false);
    expected.Write<int32_t>(9);
    const std::vector<uint8_t> bytes(expected.GetData(), expected.GetData() + expected.GetNumberOfBytesUsed());
    EXPECT_EQ(target.calls.front(), bytes);
}

TEST_F(NetworkRPCTest, ACallForADisabledGroupIsDroppedWithTheInfoLine)
{
    AddNetworkScript("Alpha");
    Player player;
    Join(player);
    manager->SetDebugLevel(1);
    view->SetGroup(3);
    manager->FindPlayerEntry(player.peer.GetInternalID())->receiveGroups = ~(1u << 3);
    LogCapture log;
    Call(player, "Hit", IntCall(view->GetViewID(), 5), 0);
    EXPECT_TRUE(Events().empty());
    EXPECT_EQ(CountContaining(log, "RPC Hit is ignored since the group of the network view is disabled."), 1);
}

TEST_F(NetworkRPCTest, AnEnumeratorResultKeepsRunningAsACoroutine)
{
    AddNetworkScript("Alpha");
    Player player;
    Join(player);
    Call(player, "March", Header(view->GetViewID(), 0));
    EXPECT_EQ(Events(), (std::vector<std::string>{"March 1"}));
    RunFrame();
    EXPECT_NE(std::find(Events().begin(), Events().end(), "March 2"), Events().end());
}

TEST_F(NetworkRPCTest, TheScriptsOfANetworkInstantiatedHierarchyHearOfItParentFirst)
{
    Deroz::GameObject* const ship = MakeGameObject("Ship", {NetworkView::kClassID});
    Deroz::GameObject* const mast = MakeGameObject("Mast", {});
    TransformOf(*mast).SetParent(&TransformOf(*ship), kSetParentWorldPositionStays);
    AddNetworkScript("Spawned", ship);
    AddNetworkScript("Spawned", mast);
    manager->AddAssetToPrefab(GUID(5, 6, 7, 8), ship->GetInstanceID());
    Player player;
    Join(player);
    Events().clear();

    BitStream record;
    StatePacker packer(record, false);
    int32_t group = 0;
    packer.Serialize(group);
    for (int32_t word : {5, 6, 7, 8})
        packer.Serialize(word);
    char index = char(255);
    packer.Serialize(index);
    Vector3f position(1.0f, 2.0f, 3.0f);
    Quaternionf rotation(0.0f, 0.0f, 0.0f, 1.0f);
    packer.Serialize(position, -1.0f);
    packer.Serialize(rotation, -1.0f);
    int32_t count = 1;
    packer.Serialize(count);
    NetworkViewID id{0, 60, 0};
    packer.Serialize(id);
    ASSERT_NE(manager->NetworkInstantiate(record, player.peer.GetInternalID(), 1500), nullptr);
    const std::string by = " instantiated by " + std::to_string(player.playerID) + " at 1.500000";
    EXPECT_EQ(Events(), (std::vector<std::string>{"Ship(Clone)" + by, "Mast" + by}));
}

TEST_F(NetworkRPCTest, AnObservedScriptPacksItsOwnStateEveryIntervalAndReadsWhatArrives)
{
    MonoBehaviour* const script = AddNetworkScript("Sync");
    view->SetObserved(script);
    view->SetStateSynchronization(NetworkView::kSyncUnreliable);
    Player player;
    Join(player);
    Events().clear();
    NetworkTestScripts::Sync* const sync = ManagedOf<NetworkTestScripts::Sync>(*script);
    sync->m_Value = 41;
    view->SendStateToOthers();
    view->SendStateToOthers();
    std::vector<std::vector<uint8_t>> messages;
    Frames(
        [&]
        {
            while (Packet* const packet = player.peer.Receive())
            {
                if (packet->length > 9 && packet->data[0] == ID_TIMESTAMP)
                    messages.emplace_back(packet->data, packet->data + packet->length);
                player.peer.DeallocatePacket(packet);
            }
            return messages.size() >= 2;
        });
    ASSERT_EQ(messages.size(), 2u);
    // Header, 16-bit identifier, then the script's 32-bit number.
    for (const std::vector<uint8_t>& message : messages)
    {
        ASSERT_EQ(message.size(), 9u + 1u + 2u + 4u);
        EXPECT_EQ(message.back(), 41);
    }
    EXPECT_EQ(messages[0][9], ID_STATE_INITIAL);
    EXPECT_EQ(messages[1][9], ID_STATE_UPDATE);
    EXPECT_EQ(Events(), (std::vector<std::string>{"wrote 41 sender -1", "wrote 41 sender -1"}));

    Events().clear();
    BitStream state;
    state.Write<int32_t>(77);
    view->ReceiveState(state, NetworkMessageInfo{-1.0, player.playerID, view->GetViewID()}, ID_STATE_UPDATE);
    EXPECT_EQ(sync->m_Value, 77);
    EXPECT_EQ(Events(), (std::vector<std::string>{"read 77 sender " + std::to_string(player.playerID)}));
}

TEST_F(NetworkRPCTest, OnlyAKnownPlayerHasACallRelayedOrReachesAScript)
{
    AddNetworkScript("Alpha");
    Player player;
    Join(player);
    LogCapture log;
    // From an address that is no player: neither relayed nor run.
    BitStream relay = Header(view->GetViewID(), 3);
    relay.WriteBit(true);
    relay.Write<int32_t>(player.playerID);
    BitStream direct = IntCall(view->GetViewID(), 5);
    const SystemAddress stranger(htonl(INADDR_LOOPBACK), 9);
    for (const BitStream* payload : {&relay, &direct})
    {
        RPCParameters parameters{payload->GetData(), payload->GetNumberOfBitsUsed(), stranger, 0, "Hit", nullptr};
        ReceiveRPC(&parameters);
    }
    EXPECT_EQ(CountContaining(log, "Relay of RPC 'Hit' from 127.0.0.1:9 was refused."), 1);
    for (int i = 0; i < 20; ++i)
        manager->UpdateFrame();
    while (Packet* const packet = player.peer.Receive())
        player.peer.DeallocatePacket(packet);
    EXPECT_TRUE(Events().empty());
}
