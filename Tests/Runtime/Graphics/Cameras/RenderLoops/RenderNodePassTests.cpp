/*
 * Runs the replacement and depth passes over fake renderers and checks which draws come out.
 * Shader text becomes materials, renderers hold the materials' instance identifiers, and visible
 * nodes carry the renderers into a pass, where DrawingRenderer logs each draw in gDraws. Some
 * tests compare that log, while others build a pass without running it and look at its nodes and
 * entries. The log and the error shader are globals, so the fixture sets them afresh before each
 * test. Sort keys are checked separately on plain numbers.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Core/Utilities/InitCleanup.h"
#include "Runtime/Graphics/Cameras/Camera.h"
#include "Runtime/Graphics/Cameras/Culling/CullResults.h"
#include "Runtime/Graphics/Cameras/RenderLoops/CameraRenderLoop.h"
#include "Runtime/Graphics/Cameras/RenderLoops/DepthPass.h"
#include "Runtime/Graphics/Cameras/RenderLoops/ReplacementPass.h"
#include "Runtime/Graphics/Cameras/RenderNodeServices.h"
#include "Runtime/Graphics/Shaders/Material.h"
#include "Runtime/Graphics/Shaders/ShaderPassContext.h"
#include "Runtime/Graphics/Shaders/ShaderTags.h"
#include "Tests/Runtime/Graphics/Cameras/FakeRenderer.h"
#include "Tests/Runtime/Graphics/Shaders/ShaderAssetTestSupport.h"

namespace
{
// These macros are string literals that the compiler joins with their neighbours, so they only
// work next to other literals. Each ends in a space so that passes can be chained. The plain pass
// has no LightMode tag and the caster pass does, which is the difference the depth tests rely on.
#define PASS_TEST_PROGRAMS "Program \"vp\" { SubProgram { \"v\" } } Program \"fp\" { SubProgram { \"f\" } } "
#define PASS_TEST_PASS "Pass { " PASS_TEST_PROGRAMS "} "
#define PASS_TEST_CASTER "Pass { Tags { \"LightMode\" = \"ShadowCaster\" } " PASS_TEST_PROGRAMS "} "

// (renderer, subset) of every draw, in order.
std::vector<std::pair<const BaseRenderer*, int>> gDraws;

// Stands in for a renderer at the end of a pass: Render issues no device draw and only records who
// was asked to draw which subset.
class DrawingRenderer : public FakeRenderer
{
public:
    using FakeRenderer::FakeRenderer;
    void Render(const int subsetIndex, const VertexChannelBindings&) override
    {
        gDraws.emplace_back(this, subsetIndex);
    }
};

// A global because PassBuiltinShaders is installed as a plain function pointer and has no other
// way to reach the fixture's shader.
Shader* gPassErrorShader = nullptr;

Shader* PassBuiltinShaders(const char* name)
{
    // Wrapping the name in std::string compares the text; comparing two char pointers would
    // compare addresses. Any other name gets null.
    return std::string(name) == "Internal-ErrorShader.shader" ? gPassErrorShader : nullptr;
}

class RenderNodePassTest : public ShaderAssetTest
{
protected:
    void SetUp() override
    {
        ShaderAssetTest::SetUp();
        // The context is made only when there is none, so one that is still alive from an earlier
        // test is used again instead of being registered twice.
        if (GetDefaultPassContextPtr() == nullptr)
        {
            RegisterDefaultPassContextInitCleanup();
            ExecuteInitializeCallbacks();
        }
        gPassErrorShader = NewShaderAsset("Shader \"Hidden/Error\" { SubShader { " PASS_TEST_PASS "} }");
        SetBuiltinShaderSource(&PassBuiltinShaders);
        InstallRenderNodeServices();
        gDraws.clear();
    }
    void TearDown() override
    {
        // The services and the shader source are unhooked before the base fixture tears down, so
        // later code can't reach shaders that belonged to this test.
        SetRenderNodeServices(RenderNodeServices{});
        SetBuiltinShaderSource(nullptr);
        gPassErrorShader = nullptr;
        Deroz::Material::CleanupClass();
        ShaderAssetTest::TearDown();
    }

    // A material whose one subshader has the tags and passes given.
    Deroz::Material* MaterialOf(const std::string& subShaderBody, const int queue = -1)
    {
        Shader* const shader = NewShaderAsset("Shader \"Test/Material\" { SubShader { " + subShaderBody + "} }");
        Deroz::Material* const material = Deroz::Material::CreateWithShader(shader, 0);
        // The depth test passes 2500 and 2501 here to place materials on either side of the opaque
        // limit.
        material->SetCustomRenderQueue(queue);
        return material;
    }

    // Fills in only the transform and the renderer and leaves the rest zeroed. The node keeps a
    // raw pointer, so the renderer must outlive every list the node is put in.
    static VisibleNode NodeOf(FakeRenderer& renderer)
    {
        VisibleNode node = {};
        node.transform = renderer.GetTransformInfoRefreshed();
        node.renderer = &renderer;
        return node;
    }

    ShaderPassContext& Context() { return GetDefaultPassContext(); }
};

// RenderType "A": one pass; "B": two passes.
constexpr const char* kReplacementShader =
    "Shader \"Test/Replacement\" { "
    "SubShader { Tags { \"RenderType\" = \"A\" } " PASS_TEST_PASS "} "
    "SubShader { Tags { \"RenderType\" = \"B\" } " PASS_TEST_PASS PASS_TEST_PASS "} }";
} // namespace

TEST_F(RenderNodePassTest, TheReplacementSubshaderFollowsTheTagAndAnEmptyTagUsesSubshaderZero)
{
    Shader* const replacement = NewShaderAsset(kReplacementShader);
    Deroz::Material* const typeB = MaterialOf("Tags { \"RenderType\" = \"B\" } " PASS_TEST_PASS);
    Deroz::Material* const typeC = MaterialOf("Tags { \"RenderType\" = \"C\" } " PASS_TEST_PASS);
    DrawingRenderer renderer(Vector3f(0.0f, 0.0f, -3.0f));
    // The position in this list is the subset number seen in gDraws: slot 0 is the type B material
    // and slot 1 the type C one.
    renderer.materials = {typeB->GetInstanceID(), typeC->GetInstanceID()};
    dynamic_array<VisibleNode> nodes(MemoryLabel::TempAlloc);
    nodes.push_back(NodeOf(renderer));

    struct Case
    {
        const char* tag;
        // Written in sorted order, because the log is sorted before the comparison. With a single
        // renderer that means ascending subset numbers.
        std::vector<std::pair<const BaseRenderer*, int>> draws;
    };
    // By "RenderType": B draws both passes of subshader 1, C has no match.
    // Without a tag every material draws subshader 0's one pass.
    const Case cases[] = {
        {"RenderType", {{&renderer, 0}, {&renderer, 0}}},
        {"", {{&renderer, 0}, {&renderer, 1}}},
    };
    for (const Case& test : cases)
    {
        // Both cases share the log and the device, so each starts by clearing them; otherwise the
        // second would also count the first one's draws and calls.
        gDraws.clear();
        scope.device.ClearCalls();
        ReplacementPass::RenderNodes(nodes, *replacement, test.tag, Context());
        // The order between materials follows their instance identifiers.
        std::sort(gDraws.begin(), gDraws.end());
        EXPECT_EQ(gDraws, test.draws) << test.tag;
        // The device ran the pass and dropped the scheduling reference.
        EXPECT_EQ(scope.device.CountCalls("ExecuteAsyncCommand"), 1u);
        EXPECT_EQ(scope.device.CountCalls("ReleaseAsyncCommandArg"), 1u);
    }
}

TEST_F(RenderNodePassTest, TransparentRenderTypesStayOutOfTheDepthNormals)
{
    // The only subshader is tagged Opaque, so a material of another RenderType finds no match and
    // is skipped.
    Shader* const depthNormals =
        NewShaderAsset("Shader \"Test/DepthNormals\" { "
                       "SubShader { Tags { \"RenderType\" = \"Opaque\" } " PASS_TEST_PASS "} }");
    Deroz::Material* const opaque = MaterialOf("Tags { \"RenderType\" = \"Opaque\" } " PASS_TEST_PASS);
    Deroz::Material* const transparent = MaterialOf("Tags { \"RenderType\" = \"Transparent\" } " PASS_TEST_PASS);
    // The material's own tag wins over its shader's.
    Deroz::Material* const overridden = MaterialOf("Tags { \"RenderType\" = \"Opaque\" } " PASS_TEST_PASS);
    // The shader of this material says Opaque, but the tag set here says Transparent. If the
    // shader's tag were used, slot 2 would be drawn too.
    overridden->SetTag(ShaderTagRegistry::GetOrCreate("RenderType"), ShaderTagRegistry::GetOrCreate("Transparent"));
    DrawingRenderer first(Vector3f(0.0f, 0.0f, -3.0f));
    first.materials = {transparent->GetInstanceID(), opaque->GetInstanceID(), overridden->GetInstanceID()};
    dynamic_array<VisibleNode> nodes(MemoryLabel::TempAlloc);
    nodes.push_back(NodeOf(first));

    ReplacementPass::RenderNodes(nodes, *depthNormals, "RenderType", Context());
    // Slots 0 and 2 both resolve to Transparent, which leaves slot 1. The extra parentheses keep
    // the preprocessor from splitting the macro argument at the commas inside the braces.
    EXPECT_EQ(gDraws, (std::vector<std::pair<const BaseRenderer*, int>>{{&first, 1}}));
}

TEST_F(RenderNodePassTest, RenderersGetOneNodeAndAnEntryPerMaterial)
{
    Shader* const replacement = NewShaderAsset(kReplacementShader);
    Deroz::Material* const typeA = MaterialOf("Tags { \"RenderType\" = \"A\" } " PASS_TEST_PASS);
    Deroz::Material* const typeB = MaterialOf("Tags { \"RenderType\" = \"B\" } " PASS_TEST_PASS);
    DrawingRenderer twoMaterials(Vector3f(0.0f, 0.0f, -3.0f));
    twoMaterials.materials = {typeA->GetInstanceID(), typeB->GetInstanceID()};
    DrawingRenderer other(Vector3f(0.0f, 0.0f, -5.0f));
    other.materials = {typeA->GetInstanceID()};
    dynamic_array<VisibleNode> nodes(MemoryLabel::TempAlloc);
    nodes.push_back(NodeOf(twoMaterials));
    nodes.push_back(NodeOf(other));

    // Building without rendering leaves the pass available for inspection. Since nothing executes
    // it, the test has to release it itself.
    ReplacementPass* const pass = ReplacementPass::BuildFromNodes(nodes, *replacement, "RenderType");
    ASSERT_NE(pass, nullptr);
    EXPECT_EQ(pass->nodes.GetNodeCount(), 2u);
    // Two materials on the first renderer and one on the second give 2 + 1 = 3 entries, as (node,
    // slot) pairs (0, 0), (0, 1) and (1, 0).
    ASSERT_EQ(pass->entries.size(), 3u);
    EXPECT_EQ(pass->entries[0].nodeIndex, 0);
    EXPECT_EQ(pass->entries[1].nodeIndex, 0);
    EXPECT_EQ(pass->entries[1].materialSlot, 1);
    // The material in slot 1 is of type B, and the second subshader of the replacement, index 1,
    // carries that tag.
    EXPECT_EQ(pass->entries[1].subShaderIndex, 1);
    EXPECT_EQ(pass->entries[2].nodeIndex, 1);
    pass->Release(MemoryLabel::TempJobAlloc);

    // Render objects of one renderer share its node too.
    DrawingRenderer casters(Vector3f(0.0f, 0.0f, -3.0f));
    casters.materials = {MaterialOf(PASS_TEST_CASTER)->GetInstanceID(), MaterialOf(PASS_TEST_CASTER)->GetInstanceID()};
    CameraRenderLoop loop(*Create<Camera>());
    // With an identity view matrix, world positions are camera-space positions as well.
    loop.worldToCamera.SetIdentity();
    CullResults results;
    results.visibleNodes.push_back(NodeOf(casters));
    BuildRenderObjects(loop, results, nullptr, 0);
    ASSERT_EQ(loop.opaqueObjects.size(), 2u);
    DepthPass* const depth = DepthPass::BuildFromObjects(loop.opaqueObjects, {nullptr, -1}, false);
    ASSERT_NE(depth, nullptr);
    // Both render objects come from the same renderer, so they must share one node while keeping
    // separate entries.
    EXPECT_EQ(depth->nodes.GetNodeCount(), 1u);
    EXPECT_EQ(depth->entries.size(), 2u);
    depth->Release(MemoryLabel::TempJobAlloc);
}

TEST_F(RenderNodePassTest, OnlyOpaqueShadowCastersReachTheDepthTexture)
{
    // The first two materials have the same passes and differ only in queue, 2500 against 2501, so
    // the queue alone decides between them. The third has an opaque queue but no ShadowCaster
    // pass.
    Deroz::Material* const atLimit = MaterialOf(PASS_TEST_PASS PASS_TEST_CASTER, 2500);
    Deroz::Material* const transparent = MaterialOf(PASS_TEST_PASS PASS_TEST_CASTER, 2501);
    Deroz::Material* const noCaster = MaterialOf(PASS_TEST_PASS, 2000);
    DrawingRenderer renderer(Vector3f(0.0f, 0.0f, -3.0f));
    // Slot 3 is empty: the depth pass draws no default material.
    renderer.materials = {transparent->GetInstanceID(), atLimit->GetInstanceID(), noCaster->GetInstanceID(), 0};
    DrawingRenderer shadowsOnly(Vector3f(0.0f, 0.0f, -4.0f));
    shadowsOnly.materials = {atLimit->GetInstanceID()};
    // This renderer uses the material that does get drawn on the other one, so only its shadow
    // mode can be what keeps it out.
    shadowsOnly.SetCastShadows(kShadowCastingShadowsOnly);
    dynamic_array<VisibleNode> nodes(MemoryLabel::TempAlloc);
    nodes.push_back(NodeOf(renderer));
    nodes.push_back(NodeOf(shadowsOnly));

    // Slot 1 is all that remains: slot 0 is above queue 2500, slot 2 has no caster pass and slot 3
    // has no material.
    const std::vector<std::pair<const BaseRenderer*, int>> expected = {{&renderer, 1}};
    DepthPass::RenderNodes(nodes, {nullptr, -1}, false, Context());
    EXPECT_EQ(gDraws, expected);

    // From render objects too, whichever list they were put in.
    gDraws.clear();
    CameraRenderLoop loop(*Create<Camera>());
    loop.worldToCamera.SetIdentity();
    CullResults results;
    results.visibleNodes.push_back(NodeOf(renderer));
    BuildRenderObjects(loop, results, nullptr, 0);
    // The material with queue 2501 does have a caster pass, so it must be rejected for its queue
    // even when its list is handed in directly.
    DepthPass::Render(loop.transparentObjects, {nullptr, -1}, false, Context());
    EXPECT_TRUE(gDraws.empty());
    // Render objects are split into lists by queue, so the material without a caster pass is still
    // in this one and has to be dropped by the depth pass.
    DepthPass::Render(loop.opaqueObjects, {nullptr, -1}, false, Context());
    EXPECT_EQ(gDraws, expected);
}

// The subshader takes the bits from 27 up, the batch bits 19 to 26, the distance bits 9 to 18 and
// the material bits 4 to 8. The first key is 0x18000000 + 0x280000 + 0x20000 + 0x150 = 0x182A0150.
// In the second, 33 & 31 = 1, 0x105 & 0xFF = 5, and (0x40 >> 1) & 31 = 0, so oversized parts wrap
// within their own field and don't spill into the next one. Compared as numbers, keys order by
// subshader first and by material last.
TEST_F(RenderNodePassTest, SortKeysPackSubshaderBatchDistanceAndMaterial)
{
    // 3 << 27 | 5 << 19 | (bits of 2.0f = 0x40000000) >> 22 << 9 | ((0x2A >> 1) & 31) << 4
    EXPECT_EQ(RenderNodePassSortKey(3, 5, 2.0f, 0x2A), 0x18000000u | 0x280000u | (0x100u << 9) | (21u << 4));
    // Only the low bits of each part count.
    EXPECT_EQ(RenderNodePassSortKey(33, 0x105, 0.0f, 0x40), (1u << 27) | (5u << 19));
}
