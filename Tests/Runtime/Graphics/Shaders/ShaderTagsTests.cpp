/*
 * Pins exact results of the shader tag registry, the property name hash and its reverse lookup,
 * texture defaults, ASCII upper-casing and the start-up callbacks. Tests on the fixture get a
 * fresh name table and tag registry, so expected ids such as 12 do not depend on earlier tests.
 * The last two tests use no fixture, and the final one brings the registries up through the
 * callbacks instead.
 */
#include <gtest/gtest.h>

#include <zlib.h>

#include <cstring>

#include "Runtime/Core/Utilities/InitCleanup.h"
#include "Runtime/Graphics/Device/FastPropertyName.h"
#include "Runtime/Graphics/Shaders/ShaderInitCleanup.h"
#include "Runtime/Graphics/Shaders/ShaderKeywords.h"
#include "Runtime/Graphics/Shaders/ShaderTags.h"
#include "Runtime/Graphics/Shaders/TexEnv.h"

class ShaderTagsTests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FastPropertyName::InitializeNameTable();
        ShaderTagRegistry::Initialize();
    }
    void TearDown() override
    {
        // Tears down in the reverse order of SetUp, so the name table outlives the tag registry.
        ShaderTagRegistry::Cleanup();
        FastPropertyName::CleanupNameTable();
    }
};

TEST_F(ShaderTagsTests, BuiltinTagsIgnoreCaseAndNewTagsFollowFrom12)
{
    EXPECT_EQ(ShaderTagRegistry::GetOrCreate("lightmode"), 0);
    EXPECT_EQ(ShaderTagRegistry::GetOrCreate("LightMode"), 0);
    EXPECT_EQ(ShaderTagRegistry::GetOrCreate("LIGHTMODE"), 0);
    EXPECT_EQ(ShaderTagRegistry::GetOrCreate("Queue"), 7);
    EXPECT_EQ(ShaderTagRegistry::GetOrCreate("vertexlmrgbm"), 5);
    EXPECT_EQ(ShaderTagRegistry::GetOrCreate("DisableBatching"), 12);
    EXPECT_EQ(ShaderTagRegistry::GetOrCreate("Deferred"), 13);
    // A different casing must find the tag added as 12 above; a case-sensitive match would hand
    // out 14 here.
    EXPECT_EQ(ShaderTagRegistry::GetOrCreate("disablebatching"), 12);

    // Built-in tags come back in upper case however they were asked for, while an added tag keeps
    // the spelling that created it.
    EXPECT_STREQ(ShaderTagRegistry::GetName(7).c_str(), "QUEUE");
    EXPECT_STREQ(ShaderTagRegistry::GetName(12).c_str(), "DisableBatching");
    EXPECT_STREQ(ShaderTagRegistry::GetName(99).c_str(), "<unknown tag>");
}

TEST_F(ShaderTagsTests, NameHashIsTheLow28BitsOfZlibCrc32)
{
    for (const char* const name : {"", "_MainTex", "_Color", "_Time", "a much longer property name with spaces"})
    {
        SCOPED_TRACE(name);
        const uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(name), uInt(std::strlen(name)));
        EXPECT_EQ(ComputePropertyNameHash(name), uint32_t(crc) & 0x0FFFFFFFu);
        EXPECT_EQ(ComputePropertyNameHash(name) & 0xF0000000u, 0u);
    }
}

TEST_F(ShaderTagsTests, FindByHashSeesInternedUserAndBuiltinNames)
{
    // Must run before the constructor below, which interns the name and makes its hash findable.
    EXPECT_EQ(FindPropertyByNameHash(ComputePropertyNameHash("_Glossiness")), -1);
    const FastPropertyName user("_Glossiness");
    const FastPropertyName builtin("_Time");
    EXPECT_EQ(FindPropertyByNameHash(ComputePropertyNameHash("_Glossiness")), user.index);
    EXPECT_EQ(FindPropertyByNameHash(ComputePropertyNameHash("_Time")), builtin.index);

    FastPropertyName::CleanupNameTable();
    EXPECT_EQ(FindPropertyByNameHash(ComputePropertyNameHash("_Glossiness")), -1);
    // Puts the table back so that TearDown has one to clean up.
    FastPropertyName::InitializeNameTable();
}

TEST_F(ShaderTagsTests, TextureDefaultInternsItsNameAndKeepsTheAssignedDimension)
{
    TexEnv slot{7, 2, 0, -1};
    // Texture 7 is dropped and 5 becomes the required dimension, but the assigned dimension 2
    // stays.
    slot.InitDefault("white", 5);
    EXPECT_EQ(slot.textureID, 0);
    EXPECT_EQ(slot.dimension, 2);
    EXPECT_EQ(slot.requiredDimension, 5);
    EXPECT_EQ(uint32_t(slot.defaultTextureName), uint32_t(FastPropertyName("white").index));
    EXPECT_TRUE(FastPropertyName("white").IsBuiltinTexture());
}

TEST(ShaderUpperAsciiTests, OnlyLowerCaseAsciiLettersChange)
{
    // Digits, underscore, space and the non-ASCII byte 0xE9 pass through unchanged, while the z
    // after that byte still becomes Z.
    EXPECT_STREQ(ToUpperAscii(EngineString("ForwardBase_1 \xe9z")).c_str(), "FORWARDBASE_1 \xe9Z");
}

TEST(ShaderInitCleanupTests, StartUpCreatesAndCleanupDestroysTheRegistries)
{
    RegisterShaderInitCleanup();
    ExecuteInitializeCallbacks();
    EXPECT_TRUE(ShaderKeywordRegistry::IsInitialized());
    EXPECT_EQ(ShaderTagRegistry::GetOrCreate("ShadowSupport"), kShaderTagShadowSupport);
    ExecuteCleanupCallbacks();
    EXPECT_FALSE(ShaderKeywordRegistry::IsInitialized());
}
