/*
 * Checks that graphics settings survive serialization, that a reset restores only part of them,
 * and that a built-in shader entry is turned into a cached material. Each test starts from a
 * settings object that SetUp has created and reset, changes it through its accessors and compares
 * the outcome. The material test carries one entry and one cache through a series of shader
 * changes and counts console messages as it goes, so its steps depend on their order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Graphics/Cameras/RenderLoops/BuiltinShaderMaterial.h"
#include "Runtime/Graphics/Shaders/Material.h"
#include "Runtime/Player/Settings/GraphicsSettings.h"
#include "Tests/Runtime/Graphics/Shaders/ShaderAssetTestSupport.h"
#include "Tests/Runtime/Player/ObjectTransferSupport.h"

namespace
{
#define GRAPHICS_SETTINGS_TEST_PASS                                                                                    \
    "Pass { Program \"vp\" { SubProgram { \"v\" } } Program \"fp\" { SubProgram { \"f\" } } } "

class GraphicsSettingsTests : public ShaderAssetTest
{
protected:
    void SetUp() override
    {
        ShaderAssetTest::SetUp();
        GraphicsSettings::RegisterClassInfo();
        m_Settings = Create<GraphicsSettings>();
        ASSERT_NE(m_Settings, nullptr);
        // Reset gives each test known starting values: every mode is 1 and the shadow switch is
        // off.
        m_Settings->Reset();
    }

    // Builds shader source with one subshader holding the given number of identical passes. For
    // passes = 2 the pass text is appended twice before the closing braces; 0 would leave the
    // subshader empty.
    Shader* ShaderWithPasses(const char* name, const int passes)
    {
        std::string text = std::string("Shader \"") + name + "\" { SubShader { ";
        for (int i = 0; i < passes; ++i)
            text += GRAPHICS_SETTINGS_TEST_PASS;
        return NewShaderAsset(text + "} }");
    }

    GraphicsSettings* m_Settings = nullptr;
};
} // namespace

TEST_F(GraphicsSettingsTests, ABinaryRoundTripKeepsEveryFieldAndTheStoredVersionIsFive)
{
    // The modes 0 and 2 and the switch set to true differ from what Reset leaves, so a field lost
    // in the transfer can't pass by matching a default.
    m_Settings->GetBuiltinShaderSettings(kBuiltinShaderDeferred).shader.instanceID = 12;
    m_Settings->GetBuiltinShaderSettings(kBuiltinShaderDeferredReflections).mode = 0;
    m_Settings->GetBuiltinShaderSettings(kBuiltinShaderLegacyDeferred).mode = 2;
    m_Settings->GetAlwaysIncludedShaders().push_back(ShaderReference{7});
    m_Settings->GetAlwaysIncludedShaders().push_back(ShaderReference{9});
    m_Settings->GetPreloadedShaders().push_back(ShaderVariantCollectionReference{21});
    m_Settings->SetUseScreenSpaceShadows(true);

    // The expected size is 48 + 4 + 24 + 4 + 12 + 4 = 96 bytes. Each reference takes 12 bytes
    // (file and path), a mode adds 4 more, and each list begins with a 4-byte count.
    const std::vector<uint8_t> bytes = WriteObject(*m_Settings);
    // Three (mode, file, path) entries, two counted lists, the bool aligned.
    EXPECT_EQ(bytes.size(), 3u * 16u + 4u + 2u * 12u + 4u + 12u + 4u);
    for (const bool swap : {false, true})
    {
        GraphicsSettings* const copy = Create<GraphicsSettings>();
        if (swap)
        {
            // The swapped bytes must go through the swapping reader; the copy then has to hold the
            // same values as one read from native bytes.
            const std::vector<uint8_t> swapped = WriteObject(*m_Settings, kTransferOptionSwapBytes);
            // The reader returns how much it consumed, so equality with the size shows that no
            // byte was left over.
            EXPECT_EQ(ReadObject<SwappedBinaryReadTransfer>(swapped, *copy), swapped.size());
        }
        else
        {
            EXPECT_EQ(ReadObject<BinaryReadTransfer>(bytes, *copy), bytes.size());
        }
        // Writing the copy again in native order compares all stored data at once, whichever way
        // it was read.
        EXPECT_EQ(WriteObject(*copy), bytes) << swap;
        EXPECT_EQ(copy->GetBuiltinShaderSettings(kBuiltinShaderDeferred).shader.instanceID, 12);
        EXPECT_EQ(copy->GetBuiltinShaderSettings(kBuiltinShaderDeferredReflections).mode, 0);
        EXPECT_EQ(copy->GetBuiltinShaderSettings(kBuiltinShaderLegacyDeferred).mode, 2);
        ASSERT_EQ(copy->GetAlwaysIncludedShaders().size(), 2u);
        EXPECT_EQ(copy->GetAlwaysIncludedShaders()[1].instanceID, 9);
        ASSERT_EQ(copy->GetPreloadedShaders().size(), 1u);
        EXPECT_TRUE(copy->GetUseScreenSpaceShadows());
    }

    TypeTree tree;
    BuildObjectTypeTree(*m_Settings, tree);
    // The version comes from the type tree. The 96 data bytes are fully used up by the fields and
    // leave no room for it.
    EXPECT_EQ(RootVersionOf(tree), 5);
    const std::string dump = DumpTypeTree(tree);
    EXPECT_NE(dump.find("BuiltinShaderSettings m_LegacyDeferred"), std::string::npos) << dump;
    EXPECT_NE(dump.find("PPtr<Shader> m_Shader"), std::string::npos) << dump;
    EXPECT_NE(dump.find("PPtr<ShaderVariantCollection>"), std::string::npos) << dump;
    EXPECT_NE(dump.find("PlatformShaderSettings m_ShaderSettings"), std::string::npos) << dump;
}

TEST_F(GraphicsSettingsTests, ResetRestoresModesAndTheShadowSwitchButKeepsShadersAndLists)
{
    for (const int kind : {0, 1, 2})
    {
        m_Settings->GetBuiltinShaderSettings(kind).mode = 0;
        // The identifiers 30, 31 and 32 differ, so entries that got mixed up would show as well as
        // ones that were cleared.
        m_Settings->GetBuiltinShaderSettings(kind).shader.instanceID = 30 + kind;
    }
    m_Settings->GetAlwaysIncludedShaders().push_back(ShaderReference{7});
    m_Settings->GetPreloadedShaders().push_back(ShaderVariantCollectionReference{8});
    m_Settings->SetUseScreenSpaceShadows(true);

    m_Settings->Reset();

    for (const int kind : {0, 1, 2})
    {
        EXPECT_EQ(m_Settings->GetBuiltinShaderSettings(kind).mode, 1);
        EXPECT_EQ(m_Settings->GetBuiltinShaderSettings(kind).shader.instanceID, 30 + kind);
    }
    EXPECT_EQ(m_Settings->GetAlwaysIncludedShaders().size(), 1u);
    EXPECT_EQ(m_Settings->GetPreloadedShaders().size(), 1u);
    EXPECT_FALSE(m_Settings->GetUseScreenSpaceShadows());
    // Any kind but the two named ones is the deferred entry.
    EXPECT_EQ(&m_Settings->GetBuiltinShaderSettings(5), &m_Settings->GetBuiltinShaderSettings(kBuiltinShaderDeferred));
}

TEST_F(GraphicsSettingsTests, BuiltinShaderMaterialNeedsEnoughPassesAndFollowsTheEntrysShader)
{
    BuiltinShaderSettings& entry = m_Settings->GetBuiltinShaderSettings(kBuiltinShaderDeferred);
    // One cache serves all the calls below, as each step depends on what the previous one left in
    // it.
    PPtr<Deroz::Material> cache;

    // No shader: nothing, silently.
    GetBuiltinShaderMaterial(entry, cache, 2);
    EXPECT_TRUE(cache.IsNull());
    EXPECT_TRUE(console.Entries().empty());

    Shader* const onePass = ShaderWithPasses("Custom/OnePass", 1);
    entry.shader.instanceID = onePass->GetInstanceID();
    // One pass is less than the required two, so the cache stays null and a message is logged.
    GetBuiltinShaderMaterial(entry, cache, 2);
    EXPECT_TRUE(cache.IsNull());
    ASSERT_EQ(console.Entries().size(), 1u);
    EXPECT_NE(console.Text().find("This custom render path shader needs to have at least 2 passes."),
              std::string::npos);

    Shader* const twoPasses = ShaderWithPasses("Custom/TwoPasses", 2);
    entry.shader.instanceID = twoPasses->GetInstanceID();
    GetBuiltinShaderMaterial(entry, cache, 2);
    // The raw pointer is kept so that later steps can tell a reused material from a newly created
    // one.
    Deroz::Material* const material = cache;
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->GetShader(), twoPasses);
    EXPECT_EQ(material->GetHideFlags(), 61);

    // A new shader between frames: the cached material is kept and switched.
    Shader* const another = ShaderWithPasses("Custom/Another", 3);
    // This shader has three passes where two are asked for: the count is a minimum, not an exact
    // match.
    entry.shader.instanceID = another->GetInstanceID();
    GetBuiltinShaderMaterial(entry, cache, 2);
    EXPECT_EQ(static_cast<Deroz::Material*>(cache), material);
    EXPECT_EQ(material->GetShader(), another);

    // Too few passes later: the message again, the cache untouched.
    entry.shader.instanceID = onePass->GetInstanceID();
    GetBuiltinShaderMaterial(entry, cache, 2);
    EXPECT_EQ(material->GetShader(), another);
    // Two entries in total: one from the first attempt with the one-pass shader and one from this
    // attempt. The successful calls between them logged nothing.
    EXPECT_EQ(console.Entries().size(), 2u);
}
