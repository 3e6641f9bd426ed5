/*
 * Checks how GISettings decides whether environment lighting is realtime, and how it survives
 * being written and read back. One sample record is written once and returns through the plain,
 * byte-swapped and type-tree readers, each result compared field by field. A second struct writes
 * the version-1 layout under the same type name, so the type-tree read has to upgrade it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "Runtime/Graphics/Lighting/GISettings.h"
#include "Runtime/Serialize/Support/SerializeTestSupport.h"

namespace
{
// The version-1 record, with or without its "m_DynamicEnv" switch.
struct StoredVersion1GISettings
{
    float bounceScale = 2.0f;
    bool hasDynamicEnvironment = true;
    bool dynamicEnvironment = false;
    // Stored under the mode's current name with a value no case expects, so a read that kept it
    // instead of deriving the mode from the switch would show up as 7.
    uint32_t staleMode = 7;

    static const char* GetTypeString() { return "GISettings"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(bounceScale, "m_BounceScale");
        transfer.Transfer(staleMode, "m_EnvironmentLightingMode");
        // The flag is not stored itself. It shapes both the type tree and the bytes, so it must be
        // set before either is built and stay the same for both.
        if (hasDynamicEnvironment)
            transfer.Transfer(dynamicEnvironment, "m_DynamicEnv");
        transfer.Align();
    }
};

// The four floats differ from one another and so do the two bools, so fields read in the wrong
// order cannot compare equal.
GISettings SampleSettings()
{
    GISettings settings;
    settings.m_BounceScale = 0.5f;
    settings.m_IndirectOutputScale = 2.0f;
    settings.m_AlbedoBoost = 3.0f;
    settings.m_TemporalCoherenceThreshold = 4.0f;
    settings.m_EnvironmentLightingMode = 1;
    settings.m_EnableBakedLightmaps = false;
    settings.m_EnableRealtimeLightmaps = true;
    return settings;
}

void ExpectSameSettings(const GISettings& a, const GISettings& b)
{
    EXPECT_EQ(a.m_BounceScale, b.m_BounceScale);
    EXPECT_EQ(a.m_IndirectOutputScale, b.m_IndirectOutputScale);
    EXPECT_EQ(a.m_AlbedoBoost, b.m_AlbedoBoost);
    EXPECT_EQ(a.m_TemporalCoherenceThreshold, b.m_TemporalCoherenceThreshold);
    EXPECT_EQ(a.m_EnvironmentLightingMode, b.m_EnvironmentLightingMode);
    EXPECT_EQ(a.m_EnableBakedLightmaps, b.m_EnableBakedLightmaps);
    EXPECT_EQ(a.m_EnableRealtimeLightmaps, b.m_EnableRealtimeLightmaps);
}

TEST(GISettingsTests, EnvironmentLightingTruthTable)
{
    struct Case
    {
        bool realtime;
        uint32_t mode;
        bool baked;
        bool result;
    };
    // Mode 0 is realtime with baked lightmaps on or off, mode 1 is with them off, and nothing is
    // once realtime lightmaps are disabled.
    const Case cases[] = {
        {false, 0, true, false}, {false, 1, false, false}, {true, 0, true, true},
        {true, 0, false, true},  {true, 1, false, true},   {true, 5, true, false},
    };
    for (const Case& c : cases)
    {
        GISettings settings;
        settings.m_EnableRealtimeLightmaps = c.realtime;
        settings.m_EnvironmentLightingMode = c.mode;
        settings.m_EnableBakedLightmaps = c.baked;
        EXPECT_EQ(settings.IsEnvironmentLightingRealtime(), c.result) << c.realtime << c.mode << c.baked;
    }
    GISettings reset = SampleSettings();
    reset.Reset();
    EXPECT_EQ(reset.m_AlbedoBoost, 1.0f);
    EXPECT_TRUE(reset.IsEnvironmentLightingRealtime());
}

TEST(GISettingsTests, RoundTripsIn24BytesThroughEveryReadKind)
{
    GISettings source = SampleSettings();
    const std::vector<uint8_t> bytes = WriteBinary(source);
    // Five 4-byte values take 20 bytes, the two bools take bytes 20 and 21, and padding fills up
    // to 24. The assert guards the indexing below.
    ASSERT_EQ(bytes.size(), 24u);
    EXPECT_EQ(bytes[20], 0);
    EXPECT_EQ(bytes[21], 1);

    GISettings binary;
    EXPECT_EQ(ReadBinary<BinaryReadTransfer>(bytes, binary), 24u);
    ExpectSameSettings(binary, source);

    // The other byte order: every 4-byte value reversed, the bools as they are.
    std::vector<uint8_t> swappedBytes = bytes;
    for (size_t offset = 0; offset < 20; offset += 4)
        std::reverse(swappedBytes.begin() + offset, swappedBytes.begin() + offset + 4);
    GISettings swapped;
    ReadBinary<SwappedBinaryReadTransfer>(swappedBytes, swapped);
    ExpectSameSettings(swapped, source);

    TypeTree tree;
    BuildTypeTree(source, tree);
    GISettings converted;
    ReadConverted(tree, bytes, converted);
    ExpectSameSettings(converted, source);
}

TEST(GISettingsTests, Version1DynamicEnvironmentBecomesTheMode)
{
    struct Case
    {
        bool present;
        bool dynamicEnvironment;
        uint32_t mode;
    };
    const Case cases[] = {{true, true, 0}, {true, false, 1}, {false, false, 0}};
    for (const Case& c : cases)
    {
        StoredVersion1GISettings stored;
        stored.hasDynamicEnvironment = c.present;
        stored.dynamicEnvironment = c.dynamicEnvironment;
        TypeTree tree;
        BuildTypeTree(stored, tree);
        GISettings settings;
        // Reset gives 1 here, so 5 can only remain if the read leaves the field alone.
        settings.m_AlbedoBoost = 5.0f;
        ReadConverted(tree, WriteBinary(stored), settings);
        EXPECT_EQ(settings.m_EnvironmentLightingMode, c.mode) << c.present << c.dynamicEnvironment;
        EXPECT_EQ(settings.m_BounceScale, 2.0f);
        // Fields the old record lacks keep their values.
        EXPECT_EQ(settings.m_AlbedoBoost, 5.0f);
    }
}
} // namespace
