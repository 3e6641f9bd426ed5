#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkMessages.h"
#include "Runtime/Objects/Messages/MessageDefinition.h"
#include "Runtime/Player/Input/InputManager.h"
#include "Runtime/Serialize/Transfer/PPtrRemapTransfer.h"
#include "Runtime/Serialize/Transfer/SerializedPair.h"
#include "Tests/Runtime/Player/ObjectTransferSupport.h"
#include "Tests/Runtime/Player/SettingsTestSupport.h"

namespace
{
using StoredEntry = SerializedPair<GUID, GameObjectReference>;

// The stored form as an older writer may have left it: a map with a GUID
// twice, or no map at all.
struct StoredNetworkManager
{
    // Level 2 and rate 30 differ from the values a reset gives, 0 and 15, so a successful read can
    // be told from defaults.
    int32_t m_DebugLevel = 2;
    float m_Sendrate = 30.0f;
    // A list of pairs, so it can hold the same GUID twice, which AddAssetToPrefab refuses to
    // create.
    SerializedMap<StoredEntry, MemoryLabel::TempAlloc> m_AssetToPrefab;
    bool withMap = true;

    static const char* GetTypeString() { return "NetworkManager"; }
    template <class T>
    void Transfer(T& transfer)
    {
        // The plain binary reader goes by position and the converting one by name, so both the
        // order and the names have to match the manager's own stored form.
        transfer.Transfer(m_DebugLevel, "m_DebugLevel");
        transfer.Transfer(m_Sendrate, "m_Sendrate");
        // Leaving the map out here removes it from the type tree as well as from the bytes, since
        // both are made by this method.
        if (withMap)
            transfer.Transfer(m_AssetToPrefab, "m_AssetToPrefab", kMetaFlagHidden);
    }
};
// Moves every prefab reference by 100, noting the meta flags it was given.
struct OffsetRemapper final : GenerateIDFunctor
{
    int32_t GenerateInstanceID(const int32_t instanceID, const uint32_t metaFlags) override
    {
        // Flags are gathered over all references, so one bit set by any of them remains visible at
        // the end.
        flags |= metaFlags;
        return instanceID + 100;
    }
    uint32_t flags = 0;
};
} // namespace

TEST(NetworkManagerSettingsTests, EveryTransferKindRoundTripsTheSettings)
{
    NetworkManager stored;
    stored.SetDebugLevel(2);
    stored.SetSendRate(20.0f);
    EXPECT_TRUE(stored.AddAssetToPrefab(GUID(1, 2, 3, 4), 1000));
    EXPECT_TRUE(stored.AddAssetToPrefab(GUID(0, 0, 0, 9), 2000));
    // A GUID already in the map is refused and keeps prefab 1000; the two entries counted below
    // depend on that.
    EXPECT_FALSE(stored.AddAssetToPrefab(GUID(1, 2, 3, 4), 3000));

    const std::vector<uint8_t> bytes = WriteObject(stored);
    // 4 + 4 + count 4 + two entries of 16 + 12.
    EXPECT_EQ(bytes.size(), 68u);
    TypeTree tree;
    // The tree describes the layout of the bytes, and the converting reader needs it to find each
    // field.
    BuildObjectTypeTree(stored, tree);

    NetworkManager binary;
    ReadObject<BinaryReadTransfer>(bytes, binary);
    NetworkManager swapped;
    // Writer and reader must agree: bytes written with the swap option make sense only to the
    // swapping reader.
    ReadObject<SwappedBinaryReadTransfer>(WriteObject(stored, kTransferOptionSwapBytes), swapped);
    NetworkManager converted;
    ReadObjectConverted(tree, bytes, converted);
    for (NetworkManager* read : {&binary, &swapped, &converted})
    {
        EXPECT_EQ(read->GetDebugLevel(), 2);
        EXPECT_EQ(read->GetSendRate(), 20.0f);
        ASSERT_EQ(read->GetAssetToPrefab().size(), 2u);
        // Key order: data[0] first.
        EXPECT_EQ(read->GetAssetToPrefab().begin()->second, 2000);
        // Run after loading and before asking for a GUID by prefab, because that reverse lookup is
        // set up from the loaded map.
        read->PostLoadSetup(3);
        ASSERT_NE(read->FindPrefabGUID(1000), nullptr);
        EXPECT_EQ(*read->FindPrefabGUID(1000), GUID(1, 2, 3, 4));
    }

    OffsetRemapper remapper;
    PPtrRemapTransfer remap(kTransferOptionsNone, &remapper, true);
    // Rewrites the map in place: the prefab values go from 1000 to 1100 and from 2000 to 2100,
    // while the GUID keys stay.
    binary.TransferPPtrRemap(remap);
    EXPECT_EQ(binary.GetAssetToPrefab().at(GUID(1, 2, 3, 4)), 1100);
    EXPECT_EQ(binary.GetAssetToPrefab().at(GUID(0, 0, 0, 9)), 2100);
    EXPECT_NE(remapper.flags & kMetaFlagHidden, 0u);
}

TEST(NetworkManagerSettingsTests, ARepeatedGUIDKeepsItsFirstPrefabAndAMissingMapLeavesTheMapAlone)
{
    StoredNetworkManager repeated;
    repeated.m_AssetToPrefab.push_back(StoredEntry{GUID(5, 0, 0, 0), GameObjectReference{11}});
    // The second pair has the same key, so reading must drop 22 and keep 11.
    repeated.m_AssetToPrefab.push_back(StoredEntry{GUID(5, 0, 0, 0), GameObjectReference{22}});
    NetworkManager read;
    ReadObject<BinaryReadTransfer>(WriteBinary(repeated), read);
    ASSERT_EQ(read.GetAssetToPrefab().size(), 1u);
    EXPECT_EQ(read.GetAssetToPrefab().begin()->second, 11);

    // Two GUIDs naming one prefab: the first in key order keeps the reverse slot.
    NetworkManager shared;
    // Added in the opposite of key order, so a result of GUID 3 can't come from the order of
    // insertion.
    shared.AddAssetToPrefab(GUID(9, 0, 0, 0), 7);
    shared.AddAssetToPrefab(GUID(3, 0, 0, 0), 7);
    shared.PostLoadSetup(3);
    EXPECT_EQ(*shared.FindPrefabGUID(7), GUID(3, 0, 0, 0));

    StoredNetworkManager withoutMap;
    withoutMap.withMap = false;
    TypeTree tree;
    BuildTypeTree(withoutMap, tree);
    NetworkManager kept;
    // Entered before the read, to show that a field absent from the stored tree leaves the
    // existing value in place instead of emptying it.
    kept.AddAssetToPrefab(GUID(1, 1, 1, 1), 5);
    ReadObjectConverted(tree, WriteBinary(withoutMap), kept);
    EXPECT_EQ(kept.GetSendRate(), 30.0f);
    EXPECT_EQ(kept.GetAssetToPrefab().size(), 1u);

    // Unlike the read above, a reset does empty the map, along with restoring the rate and the
    // level.
    kept.Reset();
    EXPECT_EQ(kept.GetSendRate(), 15.0f);
    EXPECT_EQ(kept.GetDebugLevel(), 0);
    EXPECT_TRUE(kept.GetAssetToPrefab().empty());
}

namespace
{
class NetworkManagerRegistrationTest : public SettingsManagerTest
{
protected:
    void TearDown() override
    {
        // Cleared before the base teardown, so nothing that happens there is still reported to
        // RecordSent.
        SetNetworkMessageSink(nullptr);
        SettingsManagerTest::TearDown();
    }
};

// Global because the sink is a plain function pointer with no room for a context. It outlives a
// test, hence the clear before use.
std::vector<std::string> s_Sent;
void RecordSent(const MessageDefinition& message, bool, int32_t)
{
    s_Sent.push_back(message.name);
}
} // namespace

TEST_F(NetworkManagerRegistrationTest, TheRegisteredManagerServesSlot13AndEndsItsSessionWhenTheApplicationQuits)
{
    NetworkManager* const manager = Create<NetworkManager>();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(std::string(manager->GetClassName()), "NetworkManager");
    EXPECT_TRUE(manager->IsDerivedFromClass(GlobalGameManager::kClassID));
    EXPECT_TRUE(manager->ExtraQuery());
    SetManagerInContext(kNetworkManager, manager);
    EXPECT_EQ(GetNetworkManagerPtr(), manager);
    EXPECT_EQ(&GetNetworkManager(), manager);

    InputManager* const input = Create<InputManager>();
    // QuitHook takes its decision from this manager's quit flag, so it has to be in the context
    // before the hook runs.
    SetManagerInContext(kInputManager, input);
    s_Sent.clear();
    SetNetworkMessageSink(&RecordSent);
    // Port 0 lets the system choose a free port, and a result of 0 means the server has started.
    ASSERT_EQ(manager->InitializeServer(4, 0, "127.0.0.1"), 0);

    // Not quitting: the session goes on.
    manager->QuitHook();
    EXPECT_TRUE(manager->IsServer());

    input->SetShouldQuit(true);
    manager->QuitHook();
    EXPECT_FALSE(manager->IsServer());
    EXPECT_EQ(manager->GetLocalPort(), 0);
    // The last message is checked because ending the session is the final step of the hook.
    EXPECT_EQ(s_Sent.back(), "OnDisconnectedFromServer");
}
