/*
 * Builds small text shaders and checks how a sub-shader is found by pass type and index, how a
 * pass option follows the quality setting, and how the per-camera shadow cache keeps and gives
 * back maps. The string helpers nest: passes go into a sub-shader and sub-shaders into a shader,
 * whose text then goes to MakeTextShader. The tests work on shared state, namely the quality
 * settings, the graphics caps and the pool of temporary textures.
 */
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Graphics/Cameras/RenderLoops/CameraShadowCache.h"
#include "Runtime/Graphics/Shaders/ShaderLabRuntime.h"
#include "Runtime/Graphics/Shaders/ShaderPassSelection.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Graphics/Textures/TempRenderTexturePool.h"
#include "Tests/Runtime/Graphics/Lighting/LightingTestSupport.h"

namespace
{
// A macro rather than a constant, so that PassText can join it to the literals around it at
// compile time.
#define PASS_PROGRAMS "Program \"vp\" { SubProgram { \"v\" } } Program \"fp\" { SubProgram { \"f\" } } "

// extraTags lands inside the Tags block and has to be ready-quoted pairs; the empty default leaves
// LightMode as the only tag.
std::string PassText(const char* lightMode, const char* extraTags = "")
{
    return std::string("Pass { Tags { \"LightMode\"=\"") + lightMode + "\" " + extraTags + "} " PASS_PROGRAMS "} ";
}

std::string ShaderText(const char* name, const std::string& subShaders)
{
    return std::string("Shader \"") + name + "\" { " + subShaders + "}";
}

std::string SubShaderText(const std::string& passes)
{
    return "SubShader { " + passes + "} ";
}

class ShadowPassSelectionTest : public LightingTest
{
protected:
    // Changes every level, so the outcome does not depend on which one is current. The edits are
    // made on a local list and take effect through SetLevels.
    void SetQualitySoftVegetation(const bool soft)
    {
        QualitySettings::QualitySettingList levels = quality->GetLevels();
        for (QualitySetting& level : levels)
            level.softVegetation = soft;
        quality->SetLevels(levels, quality->GetCurrentIndex(), 0);
    }
};
} // namespace

TEST_F(ShadowPassSelectionTest, SubShaderForAPassTypeFollowsTheReplacementsPassAtTheIndex)
{
    const int caster = ShaderLab::kLightModeShadowCaster;
    Shader* const own =
        MakeTextShader(ShaderText("Test/Own", SubShaderText(PassText("ForwardBase") + PassText("ShadowCaster"))));
    Shader* const plain = MakeTextShader(ShaderText("Test/Plain", SubShaderText(PassText("ForwardBase"))));
    // Sub-shader 0 has no caster, 1 one at index 0, 2 one at index 1.
    Shader* const replacement = MakeTextShader(
        ShaderText("Test/Replacement", SubShaderText(PassText("Always")) + SubShaderText(PassText("ShadowCaster")) +
                                           SubShaderText(PassText("Always") + PassText("ShadowCaster"))));
    ASSERT_NE(replacement->GetRuntimeShader(), nullptr);
    ASSERT_EQ(replacement->GetRuntimeShader()->GetSubShaderCount(), 3);

    // A null replacement yields the shader's own active sub-shader; a replacement with no pass
    // type (-1) yields its first one.
    EXPECT_EQ(FindSubShaderForPassType(*own, nullptr, caster, -1), own->GetActiveSubShaderIndex());
    EXPECT_EQ(FindSubShaderForPassType(*own, replacement, -1, -1), 0);
    // The own shader's caster pass sits at index 1: the replacement's third sub-shader.
    EXPECT_EQ(FindSubShaderForPassType(*own, replacement, caster, -1), 2);
    // An explicit pass index replaces the one taken from the own shader: 0 leads to sub-shader 1,
    // whose caster is at 0, while 5 lies past the last pass.
    EXPECT_EQ(FindSubShaderForPassType(*own, replacement, caster, 0), 1);
    EXPECT_EQ(FindSubShaderForPassType(*own, replacement, caster, 5), -1);
    // No pass of the type to look up, and no sub-shader with it.
    EXPECT_EQ(FindSubShaderForPassType(*plain, replacement, caster, -1), -1);
    EXPECT_EQ(FindSubShaderForPassType(*own, replacement, ShaderLab::kLightModeForwardAdd, 0), -1);
}

TEST_F(ShadowPassSelectionTest, PassOptionsFollowTheQualitySoftVegetation)
{
    // Only pass 0 carries the requirement, so only its answer may change when the setting flips.
    Shader* const shader = MakeTextShader(ShaderText(
        "Test/Vegetation",
        SubShaderText(PassText("ForwardBase", "\"REQUIREOPTIONS\"=\"SoftVegetation\"") + PassText("ForwardBase"))));
    Deroz::Material* const material = Deroz::Material::CreateWithShader(shader, 0);

    SetQualitySoftVegetation(false);
    EXPECT_FALSE(GetSoftVegetation());
    EXPECT_FALSE(PassOptionsSatisfied(0, *material));
    EXPECT_TRUE(PassOptionsSatisfied(1, *material));
    EXPECT_FALSE(PassOptionsSatisfied(2, *material)) << "no such pass";

    SetQualitySoftVegetation(true);
    EXPECT_TRUE(GetSoftVegetation());
    EXPECT_TRUE(PassOptionsSatisfied(0, *material));
    EXPECT_TRUE(PassOptionsSatisfied(1, *material));
}

TEST_F(ShadowPassSelectionTest, TheCameraShadowCacheKeepsTheFirstRecordAndReturnsEveryMap)
{
    GetGraphicsCaps().maxRenderTextureSize = 4096;
    TempRenderTexturePool& pool = *GetTempRenderTexturePool();
    RenderTexture* const first = pool.Acquire(64, 64, 1, 0, 0, 1, 1);
    RenderTexture* const second = pool.Acquire(64, 64, 1, 0, 0, 1, 1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);

    CameraShadowCache cache;
    EXPECT_EQ(cache.Find(7), nullptr);
    CachedShadowMap record = {};
    record.shadowMap = first;
    record.textureBias = 1.0f;
    cache.Insert(record, 7);
    // The second insert under key 7 changes nothing: the first map and its bias of 1 stay. The
    // second map is stored further down, under key 9.
    record.shadowMap = second;
    record.textureBias = 2.0f;
    cache.Insert(record, 7);
    ASSERT_NE(cache.Find(7), nullptr);
    EXPECT_EQ(cache.Find(7)->shadowMap, first);
    EXPECT_EQ(cache.Find(7)->textureBias, 1.0f);
    cache.Insert(record, 9);
    // A record without a map still counts, which makes three entries for keys 7, 9 and 11, and
    // ReleaseAll has to cope with the null.
    record.shadowMap = nullptr;
    cache.Insert(record, 11);
    EXPECT_EQ(cache.GetCount(), 3u);

    cache.ReleaseAll();
    EXPECT_EQ(cache.GetCount(), 0u);
    EXPECT_EQ(cache.Find(7), nullptr);
    // Both maps are back in the pool: the next two requests get them again.
    RenderTexture* const again0 = pool.Acquire(64, 64, 1, 0, 0, 1, 1);
    RenderTexture* const again1 = pool.Acquire(64, 64, 1, 0, 0, 1, 1);
    // Either order will do, since only the reuse matters.
    EXPECT_TRUE((again0 == first && again1 == second) || (again0 == second && again1 == first));
    pool.Release(again0);
    pool.Release(again1);
}
