/*
 * Builds runtime shaders by hand from test passes and checks how tags, pass support and LOD limits
 * decide which subshader is used. The usual sequence is to create passes with a light mode tag,
 * put them into a subshader, resolve the light modes and then compute render paths or select
 * subshaders. LOD limit, graphics caps and current shader name are global, so tests change them
 * and restore them afterwards. Warnings are checked through LogCapture objects.
 */
#include <gtest/gtest.h>

#include <climits>

#include "Runtime/Graphics/Device/GraphicsCaps.h"
#include "Runtime/Graphics/Shaders/ShaderLabRuntime.h"
#include "Runtime/Graphics/Shaders/ShaderRuntimeState.h"
#include "Tests/Runtime/Graphics/Shaders/ShaderTestDevice.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// The subshader takes over the reference each pass was created with: after AddPass the count is 1,
// and the tests do not release such passes themselves.
ShaderLab::SubShader* NewSubShaderOf(std::initializer_list<ShaderLab::Pass*> passes, const int lod = 0)
{
    ShaderLab::SubShader* const subShader = NewWithLabel<ShaderLab::SubShader>(MemoryLabel::Shader);
    for (ShaderLab::Pass* pass : passes)
        subShader->AddPass(pass);
    subShader->lod = lod;
    return subShader;
}

// A test pass carries its light mode only as a tag until this runs, so call it before
// ComputeRenderPaths() or SelectSubShaders() when the result depends on light modes.
void ResolveLightModes(ShaderLab::SubShader& subShader)
{
    for (int i = 0; i < subShader.GetPassCount(); ++i)
        subShader.GetPass(i)->ResolveLightMode();
}

class ShaderLabRuntimeTests : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // Both values are process-wide; without the reset a limit of 250 or an enabled cap would
        // leak into the next test.
        SetGlobalMaximumShaderLOD(INT_MAX);
        GetGraphicsCaps() = GraphicsCaps();
    }
    ShaderDeviceScope scope;
};
} // namespace

TEST_F(ShaderLabRuntimeTests, QueueNamesParseWithOffsetsInAnyCase)
{
    struct Case
    {
        const char* text;
        bool ok;
        int32_t queue;
    };
    // A name is a base word plus an optional offset whose sign may be missing: "overlay1" is 4000
    // + 1, "alphatest 50" is 2450 + 50 and "transparent-10" is 3000 - 10. A bare number, a
    // shortened word or trailing letters are refused.
    const Case cases[] = {
        {"geometry", true, 2000},   {"Transparent+1", true, 3001}, {"transparent-10", true, 2990},
        {"geometry-1", true, 1999}, {"alphatest 50", true, 2500},  {"overlay1", true, 4001},
        {"BACKGROUND", true, 1000}, {"2000", false, -7},           {"back", false, -7},
        {"geometryx", false, -7},
    };
    for (const Case& c : cases)
    {
        // A value no queue has, so the failing cases also prove that the output is left untouched.
        int32_t queue = -7;
        EXPECT_EQ(ShaderLab::ParseQueueName(c.text, queue), c.ok) << c.text;
        EXPECT_EQ(queue, c.queue) << c.text;
    }
}

TEST_F(ShaderLabRuntimeTests, RenderPathsOfAlwaysOnlyAndLitSubShaders)
{
    ShaderLab::SubShader* const always = NewSubShaderOf({NewTestPass("Always"), NewTestPass(nullptr)});
    ResolveLightModes(*always);
    always->ComputeRenderPaths();
    // 5 is bit 0 plus bit 2: passes marked Always, or without a light mode, serve both the
    // vertex-lit and the forward path.
    EXPECT_EQ(always->renderPathMask, 5u);
    EXPECT_FALSE(always->hasLitPasses);

    ShaderLab::SubShader* const lit =
        NewSubShaderOf({NewTestPass("ForwardBase"), NewTestPass("forwardadd"), NewTestPass("ShadowCaster")});
    // Set before the paths are computed, so that castsShadows ends up false although a shadow
    // caster pass exists at index 2.
    lit->SetTag(kShaderTagForceNoShadowCasting, kShaderTagTrue);
    ResolveLightModes(*lit);
    lit->ComputeRenderPaths();
    EXPECT_EQ(lit->renderPathMask, 1u << 2);
    EXPECT_TRUE(lit->hasLitPasses);
    EXPECT_TRUE(lit->hasForwardAdd);
    EXPECT_FALSE(lit->forwardAddShadows);
    EXPECT_EQ(lit->shadowCasterPass, 2);
    EXPECT_FALSE(lit->castsShadows);

    // Clone shares the passes and starts with cleared derived values.
    ShaderLab::SubShader* const copy = lit->Clone();
    EXPECT_EQ(copy->GetPass(0), lit->GetPass(0));
    // One reference belongs to each subshader, and deleting the copy gives its reference back.
    EXPECT_EQ(lit->GetPass(0)->GetRefCount(), 2);
    EXPECT_EQ(copy->renderPathMask, 0u);
    EXPECT_FALSE(copy->hasForwardAdd);
    DeleteWithLabel(copy, MemoryLabel::Shader);
    EXPECT_EQ(lit->GetPass(0)->GetRefCount(), 1);

    DeleteWithLabel(always, MemoryLabel::Shader);
    DeleteWithLabel(lit, MemoryLabel::Shader);
}

TEST_F(ShaderLabRuntimeTests, LodSelectsTheActiveSubShader)
{
    ShaderLab::RuntimeShader shader;
    shader.AddSubShader(NewSubShaderOf({NewTestPass("Always")}, 300));
    shader.AddSubShader(NewSubShaderOf({NewTestPass("Always")}, 200));
    InitGlobalMaximumLOD();
    shader.SelectSubShaders();
    EXPECT_EQ(shader.activeSubShader, 0);

    // 250 rules out the subshader with LOD 300, so the one with 200 at index 1 is chosen.
    SetGlobalMaximumShaderLOD(250);
    shader.SelectSubShaders();
    EXPECT_EQ(shader.activeSubShader, 1);
    // None eligible: 0.
    shader.maximumLOD = 100;
    // The shader's own limit of 100 applies besides the global 250 and lies below both LODs.
    shader.SelectSubShaders();
    EXPECT_EQ(shader.activeSubShader, 0);
}

TEST_F(ShaderLabRuntimeTests, PathSubShadersAreClearedWhenASimplerPathIsServedEarlier)
{
    struct Case
    {
        const char* first;
        const char* second;
        int32_t vertexLit;
        int32_t forward;
    };
    // With "ForwardBase" first, both paths get their own subshader. With "Vertex" first, the
    // simpler path is already served at index 0, so the forward entry is cleared to -1 although
    // index 1 has a forward pass.
    const Case cases[] = {
        {"ForwardBase", "Vertex", 1, 0},
        {"Vertex", "ForwardBase", 0, -1},
    };
    for (const Case& c : cases)
    {
        ShaderLab::RuntimeShader shader;
        shader.AddSubShader(NewSubShaderOf({NewTestPass(c.first)}));
        shader.AddSubShader(NewSubShaderOf({NewTestPass(c.second)}));
        for (int i = 0; i < 2; ++i)
            ResolveLightModes(shader.GetSubShader(i));
        shader.SelectSubShaders();
        // Entry 0 is the vertex-lit path and entry 2 the forward path, matching the bit positions
        // in renderPathMask.
        EXPECT_EQ(shader.pathSubShaders[0], c.vertexLit) << c.first;
        EXPECT_EQ(shader.pathSubShaders[2], c.forward) << c.first;
        EXPECT_TRUE(shader.hasLitPasses);
    }
}

TEST_F(ShaderLabRuntimeTests, UnsupportedPassesTakeTheirPathAlongOrRejectTheSubShader)
{
    // The warnings quote the current shader name, so it has to be set before passes are removed.
    SetCurrentShaderName(EngineString("Test/Shader"));
    LogCapture log;
    {
        // FORWARDADD without a fragment program removes FORWARDBASE too.
        ShaderLab::SubShader* const subShader = NewSubShaderOf(
            {NewTestPass("ForwardBase"), NewTestPass("ForwardAdd", false, "Add"), NewTestPass("ShadowCaster")});
        // Set by hand because ComputeRenderPaths() has not run yet. Removing the two passes in
        // front must move the index from 2 to 0.
        subShader->shadowCasterPass = 2;
        EXPECT_TRUE(subShader->RemoveUnsupportedPasses());
        EXPECT_EQ(subShader->GetPassCount(), 1);
        // The test did not resolve light modes, so RemoveUnsupportedPasses() has done it.
        EXPECT_EQ(subShader->GetPass(0)->lightMode, ShaderLab::kLightModeShadowCaster);
        EXPECT_EQ(subShader->shadowCasterPass, 0);
        // The recompute clears the forward-add flag once the pass is gone.
        subShader->hasForwardAdd = true;
        subShader->ComputeRenderPaths();
        EXPECT_FALSE(subShader->hasForwardAdd);
        DeleteWithLabel(subShader, MemoryLabel::Shader);
    }
    EXPECT_NE(log.Text().find("WARNING: Shader Unsupported: 'Test/Shader' - Pass 'Add' has no fragment shader\n"),
              std::string::npos);

    // A "Vertex" pass without a program rejects the subshader silently; so
    // does a pass without a light mode. The shader drops both subshaders.
    LogCapture quiet;
    ShaderLab::RuntimeShader shader;
    shader.AddSubShader(NewSubShaderOf({NewTestPass("Vertex", false)}));
    shader.AddSubShader(NewSubShaderOf({NewTestPass(nullptr, false)}));
    shader.AddSubShader(NewSubShaderOf({NewTestPass("Always")}));
    dynamic_array<int32_t> searchList;
    // The first two subshaders are rejected, which leaves the "Always" one.
    shader.ResolveDependencies(searchList, true);
    EXPECT_EQ(shader.GetSubShaderCount(), 1);
    EXPECT_EQ(quiet.Text().find("Unsupported: 'Test/Shader' - All"), std::string::npos);

    // Every pass removed.
    LogCapture all;
    // In contrast to "Vertex", an unsupported shadow caster is simply removed. As it was the only
    // pass, the subshader is left empty and that is reported.
    ShaderLab::SubShader* const empty = NewSubShaderOf({NewTestPass("ShadowCaster", false)});
    EXPECT_FALSE(empty->RemoveUnsupportedPasses());
    EXPECT_NE(all.Text().find("WARNING: Shader Unsupported: 'Test/Shader' - All passes removed\n"), std::string::npos);
    DeleteWithLabel(empty, MemoryLabel::Shader);
    SetCurrentShaderName(EngineString());
}

TEST_F(ShaderLabRuntimeTests, GrabPassesNeedRenderTexturesAndImageEffects)
{
    ShaderLab::Pass* const grab = NewWithLabel<ShaderLab::Pass>(MemoryLabel::Shader, ShaderLab::Pass::kGrabPass);
    // The default caps have neither render textures nor image effects.
    EXPECT_FALSE(grab->IsSupported());
    GetGraphicsCaps().supportsRenderTextures = true;
    GetGraphicsCaps().imageEffectCount = 1;
    EXPECT_TRUE(grab->IsSupported());
    grab->Release();
    ShaderLab::Pass* const use = NewWithLabel<ShaderLab::Pass>(MemoryLabel::Shader, ShaderLab::Pass::kUsePass);
    // Still unsupported with both caps enabled: a use pass cannot be drawn itself.
    EXPECT_FALSE(use->IsSupported());
    use->Release();
}

TEST_F(ShaderLabRuntimeTests, BadTagValuesAreLoggedAndDefaultsKept)
{
    LogCapture log;
    // An unknown light mode is logged and the pass falls back to Always.
    ShaderLab::Pass* const pass = NewTestPass("Sideways");
    pass->SetTag(kShaderTagRequireOptions, ShaderTagRegistry::GetOrCreate("softvegetation"));
    pass->ResolveLightMode();
    EXPECT_EQ(pass->lightMode, ShaderLab::kLightModeAlways);
    EXPECT_TRUE(pass->softVegetation);
    EXPECT_NE(log.Text().find("Invalid lightMode: Sideways"), std::string::npos);

    ShaderLab::RuntimeShader shader;
    ShaderLab::SubShader* const subShader = NewSubShaderOf({pass});
    subShader->SetTag(kShaderTagQueue, ShaderTagRegistry::GetOrCreate("back"));
    shader.AddSubShader(subShader);
    shader.SelectSubShaders();
    EXPECT_EQ(shader.queue, 2000);
    // The subshader keeps -1 to say it has no valid queue, while the shader and
    // GetSubShaderQueue() both answer with the geometry default of 2000.
    EXPECT_EQ(subShader->queue, -1);
    EXPECT_EQ(shader.GetSubShaderQueue(0), 2000);
    EXPECT_NE(log.Text().find("Undefined Queue: 'back'"), std::string::npos);

    // Setting the tag again replaces "back", and the next SelectSubShaders() recomputes the queue
    // as 3000 - 10.
    subShader->SetTag(kShaderTagQueue, ShaderTagRegistry::GetOrCreate("transparent-10"));
    subShader->SetTag(ShaderTagRegistry::GetOrCreate("DisableBatching"), ShaderTagRegistry::GetOrCreate("LodFading"));
    subShader->SetTag(kShaderTagIgnoreProjector, kShaderTagTrue);
    shader.SelectSubShaders();
    EXPECT_EQ(shader.queue, 2990);
    EXPECT_EQ(shader.GetSubShaderQueue(0), 2990);
    EXPECT_EQ(shader.batchingMode, 2);
    EXPECT_TRUE(shader.ignoreProjector);
    EXPECT_EQ(shader.GetTag(kShaderTagIgnoreProjector, true), kShaderTagTrue);
}

TEST_F(ShaderLabRuntimeTests, UsePassLookupRaisesReferencesAndMissingFallbackIsReported)
{
    ShaderLab::SubShader* const subShader =
        NewSubShaderOf({NewTestPass("Always", true, "OUTLINE"), NewTestPass("Always", true, "OUTLINE2")});
    dynamic_array<ShaderLab::Pass*> found;
    // The name has to match completely, so "OUTLINE2" is not found. Each pass found gains a
    // reference that the caller must release.
    subShader->FindPassesByName("OUTLINE", found);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]->GetRefCount(), 2);
    found[0]->Release();
    DeleteWithLabel(subShader, MemoryLabel::Shader);

    SetCurrentShaderName(EngineString("Mine"));
    LogCapture log;
    ShaderLab::RuntimeShader shader;
    shader.fallbackName = "Nowhere";
    dynamic_array<int32_t> searchList;
    shader.ResolveFallback(searchList, true);
    EXPECT_EQ(shader.GetSubShaderCount(), 0);
    // Comparing the whole log also rules out a second message.
    EXPECT_EQ(log.Text(), "Shader 'Mine': fallback shader 'Nowhere' not found\n");
    // The failed fallback lookup must leave the current name as it was; only the reset below
    // clears it.
    EXPECT_STREQ(GetCurrentShaderName().c_str(), "Mine");
    ResetShaderRuntimeState();
    EXPECT_STREQ(GetCurrentShaderName().c_str(), "");
}
