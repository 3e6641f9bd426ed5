#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/Player/Settings/BuildSettings.h"
#include "Tests/Runtime/Player/ObjectTransferSupport.h"
#include "Tests/Runtime/Player/SettingsTestSupport.h"

namespace
{
Hash128 MakeTestHash(const uint8_t seed)
{
    Hash128 hash;
    for (int i = 0; i < 16; ++i)
        hash.hashData.bytes[i] = static_cast<uint8_t>(seed + i);
    return hash;
}

// The hash tables as some data stores them: out of key order.
struct UnorderedBuildHashes
{
    std::vector<SerializedPair<int32_t, Hash128>> runtimeClassHashes;
    std::vector<SerializedPair<Hash128, Hash128>> scriptHashes;
    static const char* GetTypeString() { return "BuildSettings"; }
    template <class T>
    void Transfer(T& transfer)
    {
        TRANSFER(runtimeClassHashes);
        TRANSFER(scriptHashes);
    }
};

class BuildSettingsTests : public SettingsManagerTest
{
protected:
    void SetUp() override
    {
        SettingsManagerTest::SetUp();
        m_Build = Create<BuildSettings>();
        ASSERT_NE(m_Build, nullptr);
        ASSERT_TRUE(SetManagerInContext(kBuildSettings, m_Build));
    }

    void SetScenes(const std::vector<const char*>& scenes)
    {
        m_Build->scenes.clear();
        for (const char* scene : scenes)
            m_Build->scenes.emplace_back(scene);
        m_Build->PostLoadSetup(3);
    }

    BuildSettings* m_Build = nullptr;
};
} // namespace

TEST_F(BuildSettingsTests, ANewManagerHoldsTheDefaults)
{
    m_Build->Reset();
    EXPECT_EQ(&GetBuildSettings(), m_Build);
    EXPECT_TRUE(m_Build->scenes.empty());
    EXPECT_TRUE(m_Build->enableDynamicBatching);
    EXPECT_FALSE(m_Build->isEmbedded);
    EXPECT_TRUE(m_Build->hasShadows && m_Build->hasSoftShadows && m_Build->hasLocalLightShadows);
    EXPECT_TRUE(m_Build->isDebugBuild);
    EXPECT_TRUE(m_Build->usesOnMouseEvents);
    EXPECT_FALSE(m_Build->hasClusterRendering);
    EXPECT_STREQ(m_Build->m_Version.c_str(), "1.6.0");
    EXPECT_EQ(m_Build->versionNumber, ParseVersionNumber("1.6.0"));
    EXPECT_EQ(m_Build->GetRuntimeClassHash(1), Hash128());
}

TEST_F(BuildSettingsTests, SceneNamesMatchByBareNameOrByPathBelowTheFirstFolder)
{
    SetScenes({"Assets/Scenes/Main.deroz", "Assets/Menu.deroz", "Intro.deroz"});
    struct NameCase
    {
        const char* name;
        int expected;
    };
    const NameCase cases[] = {
        {"main", 0},    {"MAIN", 0},  {"Scenes/Main", 0},         {"scenes/main", 0},
        {"Menu", 1},    {"Intro", 2}, {"Assets/Scenes/Main", -1}, {"Main.deroz", -1},
        {"Scenes", -1}, {"", -1},     {"Assets/Menu", -1},
    };
    for (const NameCase& testCase : cases)
        EXPECT_EQ(m_Build->GetSceneIndexByName(testCase.name), testCase.expected) << testCase.name;
    EXPECT_EQ(m_Build->GetSceneIndexByName(nullptr), -1);
}

TEST_F(BuildSettingsTests, LevelFileNamesFollowTheScenesAfterLoad)
{
    SetScenes({"a.deroz", "b.deroz", "c.deroz"});
    ASSERT_EQ(m_Build->levelFileNames.size(), 3u);
    EXPECT_STREQ(m_Build->GetLevelFileName(0).c_str(), "level0");
    EXPECT_STREQ(m_Build->GetLevelFileName(2).c_str(), "level2");
    EXPECT_TRUE(m_Build->GetLevelFileName(3).empty());
    EXPECT_TRUE(m_Build->GetLevelFileName(-1).empty());

    m_Build->m_Version = "5.3.5p7";
    SetScenes({"a.deroz"});
    EXPECT_EQ(m_Build->levelFileNames.size(), 1u);
    EXPECT_EQ(m_Build->versionNumber, ParseVersionNumber("5.3.5p7"));
}

TEST_F(BuildSettingsTests, HashLookupsAnswerEvenWhenTheStoredTablesAreOutOfOrder)
{
    UnorderedBuildHashes stored;
    for (const int32_t classID : {114, -5, 3, 1})
        stored.runtimeClassHashes.push_back({classID, MakeTestHash(static_cast<uint8_t>(classID + 10))});
    // Keys whose first halves differ only in the high byte of the first
    // eight: a byte-wise order would disagree with the numeric one.
    Hash128 small;
    small.hashData.bytes[0] = 0xFF;
    Hash128 large;
    large.hashData.bytes[7] = 0x01;
    stored.scriptHashes.push_back({large, MakeTestHash(50)});
    stored.scriptHashes.push_back({small, MakeTestHash(60)});
    stored.scriptHashes.push_back({MakeTestHash(1), MakeTestHash(70)});

    TypeTree tree;
    BuildTypeTree(stored, tree);
    ReadObjectConverted(tree, WriteBinary(stored), *m_Build);

    for (const int32_t classID : {114, -5, 3, 1})
        EXPECT_EQ(m_Build->GetRuntimeClassHash(classID), MakeTestHash(static_cast<uint8_t>(classID + 10))) << classID;
    EXPECT_EQ(m_Build->GetRuntimeClassHash(2), Hash128());
    EXPECT_EQ(m_Build->GetScriptHash(large), MakeTestHash(50));
    EXPECT_EQ(m_Build->GetScriptHash(small), MakeTestHash(60));
    EXPECT_EQ(m_Build->GetScriptHash(MakeTestHash(1)), MakeTestHash(70));
    EXPECT_EQ(m_Build->GetScriptHash(MakeTestHash(2)), Hash128());
    EXPECT_EQ(m_Build->GetScriptHashes()[0].first, small);

    // The binary reads order them too.
    BuildSettings* const copy = Create<BuildSettings>();
    copy->SetRuntimeClassHash(9, MakeTestHash(9));
    copy->SetRuntimeClassHash(-1, MakeTestHash(1));
    const std::vector<uint8_t> bytes = WriteObject(*copy);
    BuildSettings* const read = Create<BuildSettings>();
    ReadObject<BinaryReadTransfer>(bytes, *read);
    EXPECT_EQ(read->GetRuntimeClassHash(-1), MakeTestHash(1));
    EXPECT_EQ(read->GetRuntimeClassHash(9), MakeTestHash(9));
}

TEST_F(BuildSettingsTests, ABinaryRoundTripInBothByteOrders)
{
    SetScenes({"Assets/Main.deroz", "Assets/Second level.deroz"});
    m_Build->preloadedPlugins.emplace_back("plugin");
    m_Build->isEmbedded = true;
    m_Build->usesOnMouseEvents = false;
    m_Build->m_Version = "5.3.5p7";
    m_Build->m_GraphicsAPIs.push_back(16);
    m_Build->m_GraphicsAPIs.push_back(8);
    m_Build->SetRuntimeClassHash(141, MakeTestHash(0x41));
    m_Build->SetScriptHash(MakeTestHash(3), MakeTestHash(0x80));
    const std::vector<uint8_t> bytes = WriteObject(*m_Build);
    EXPECT_EQ(bytes.size() % 4, 0u);

    for (const bool swap : {false, true})
    {
        BuildSettings* const copy = Create<BuildSettings>();
        if (swap)
        {
            const std::vector<uint8_t> swapped = WriteObject(*m_Build, kTransferOptionSwapBytes);
            // Hash bytes are never swapped.
            const Hash128 classHash = MakeTestHash(0x41);
            const std::vector<uint8_t> hashBytes(classHash.hashData.bytes, classHash.hashData.bytes + 16);
            EXPECT_NE(std::search(swapped.begin(), swapped.end(), hashBytes.begin(), hashBytes.end()), swapped.end());
            EXPECT_EQ(ReadObject<SwappedBinaryReadTransfer>(swapped, *copy), swapped.size());
        }
        else
        {
            EXPECT_EQ(ReadObject<BinaryReadTransfer>(bytes, *copy), bytes.size());
        }
        copy->PostLoadSetup(3);
        EXPECT_EQ(WriteObject(*copy), bytes) << swap;
        EXPECT_EQ(copy->scenes.size(), 2u);
        EXPECT_TRUE(copy->isEmbedded);
        EXPECT_FALSE(copy->usesOnMouseEvents);
        EXPECT_EQ(copy->GetRuntimeClassHash(141), MakeTestHash(0x41));
        EXPECT_EQ(copy->GetScriptHash(MakeTestHash(3)), MakeTestHash(0x80));
        ASSERT_EQ(copy->m_GraphicsAPIs.size(), 2u);
        EXPECT_EQ(copy->m_GraphicsAPIs[1], 8);
        EXPECT_STREQ(copy->GetLevelFileName(1).c_str(), "level1");
    }

    TypeTree tree;
    BuildObjectTypeTree(*m_Build, tree);
    EXPECT_EQ(RootVersionOf(tree), 2);
    const std::string dump = DumpTypeTree(tree);
    EXPECT_NE(dump.find("map runtimeClassHashes"), std::string::npos) << dump;
    EXPECT_NE(dump.find("pair data 20"), std::string::npos) << dump;
    EXPECT_NE(dump.find("Hash128 second 16"), std::string::npos) << dump;
    EXPECT_NE(dump.find("UInt8 bytes[15] 1"), std::string::npos) << dump;
    EXPECT_EQ(MetaFlagsOf(tree, "hasClusterRendering"), 0x4000u);
    EXPECT_EQ(MetaFlagsOf(tree, "isEmbedded"), 0u);
    EXPECT_EQ(MetaFlagsOf(tree, "m_GraphicsAPIs"), 0u);
    EXPECT_EQ(dump.find("levelFileNames"), std::string::npos);
}
