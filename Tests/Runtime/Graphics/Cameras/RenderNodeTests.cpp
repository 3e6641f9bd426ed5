/*
 * Fills a RenderNodeQueue from a fake renderer and checks what the nodes record and own. The
 * fixture supplies the shader assets, an error shader reached through a lookup by name, and the
 * installed node services. Data goes from the renderer through FillRenderNode into the queue, and
 * from there back out through GetNode, GetMaterials and GetSubsets. Reference counts taken before
 * and after the queue gives up its nodes show who holds the shared material data and the property
 * sheet.
 */
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Graphics/Cameras/RenderNodeServices.h"
#include "Runtime/Graphics/Meshes/Renderers/BaseRenderer.h"
#include "Runtime/Graphics/Shaders/Material.h"
#include "Runtime/Graphics/Shaders/ShaderLabRuntime.h"
#include "Runtime/Graphics/Shaders/ShaderPropertySheet.h"
#include "Tests/Runtime/Graphics/Cameras/FakeRenderer.h"
#include "Tests/Runtime/Graphics/Shaders/ShaderAssetTestSupport.h"

namespace
{
// Adjacent string literals join at compile time, so the macro is pasted between two quoted parts
// without commas.
#define RENDER_NODE_TEST_PROGRAMS "Program \"vp\" { SubProgram { \"v\" } } Program \"fp\" { SubProgram { \"f\" } } "

Shader* gRenderNodeErrorShader = nullptr;

// Answers with the fixture's error shader for this one name and with null for any other.
Shader* RenderNodeBuiltinShaders(const char* name)
{
    return std::string(name) == "Internal-ErrorShader.shader" ? gRenderNodeErrorShader : nullptr;
}

class RenderNodeTests : public ShaderAssetTest
{
protected:
    void SetUp() override
    {
        ShaderAssetTest::SetUp();
        // The shader must exist before the lookup that returns it and the services are installed.
        gRenderNodeErrorShader =
            NewShaderAsset("Shader \"Hidden/Error\" { SubShader { Pass { " RENDER_NODE_TEST_PROGRAMS "} } }");
        SetBuiltinShaderSource(&RenderNodeBuiltinShaders);
        InstallRenderNodeServices();
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse: first the services, then the lookup, then the shader pointer it
        // reads, and the base fixture last.
        SetRenderNodeServices(RenderNodeServices{nullptr, nullptr});
        SetBuiltinShaderSource(nullptr);
        gRenderNodeErrorShader = nullptr;
        Deroz::Material::CleanupClass();
        ShaderAssetTest::TearDown();
    }

    Deroz::Material* NewMaterial()
    {
        Shader* const shader = NewShaderAsset("Shader \"Lit\" { SubShader { Pass { " RENDER_NODE_TEST_PROGRAMS "} } }");
        return Deroz::Material::CreateWithShader(shader, 0);
    }
};
} // namespace

// Two slots, the second empty: the material with its tag value, then the
// default material with -1; subsets by slot; references held until cleanup.
TEST_F(RenderNodeTests, EmptySlotsGetTheDefaultMaterialAndNoTagValue)
{
    constexpr int32_t kTag = 12;
    Deroz::Material* const material = NewMaterial();
    material->SetTag(kTag, 7);
    FakeRenderer renderer(Vector3f(1, 2, 3));
    // Instance ID 0 marks the empty slot, so two slots still give a materialCount of 2.
    renderer.materials = {material->GetInstanceID(), 0};

    RenderNodeQueue queue;
    renderer.FillRenderNode(queue, 4, 5, kTag);
    ASSERT_EQ(queue.GetNodeCount(), 1u);
    const RenderNode& node = queue.GetNode(0);
    EXPECT_EQ(node.valueA, 4);
    EXPECT_EQ(node.valueB, 5);
    EXPECT_EQ(node.materialCount, 2);
    EXPECT_EQ(node.renderer, &renderer);
    EXPECT_EQ(node.customDataOffset, -1);
    EXPECT_EQ(node.nodeKind, kRenderNodeKindRenderer);
    EXPECT_EQ(node.draw, nullptr);
    EXPECT_EQ(node.probeValueA, -1);
    EXPECT_EQ(node.worldAABB.m_Center.z, 3.0f);

    const RenderNodeMaterial* const materials = queue.GetMaterials(node);
    EXPECT_EQ(materials[0].sharedData, material->PeekSharedMaterialData());
    EXPECT_EQ(materials[0].tagValue, 7);
    EXPECT_EQ(materials[1].sharedData, Deroz::Material::GetDefaultMaterial()->PeekSharedMaterialData());
    EXPECT_EQ(materials[1].tagValue, -1);
    // Slot i draws subset i, whether or not the slot has a material of its own.
    EXPECT_EQ(queue.GetSubsets(node)[0], 0);
    EXPECT_EQ(queue.GetSubsets(node)[1], 1);

    // Read while the node still holds its reference, so Cleanup must lower the count by exactly
    // one. The material keeps the data alive for the second read.
    const int32_t held = materials[0].sharedData->GetRefCount();
    queue.Cleanup();
    EXPECT_EQ(material->PeekSharedMaterialData()->GetRefCount(), held - 1);
    EXPECT_EQ(queue.GetNodeCount(), 0u);
}

TEST_F(RenderNodeTests, FlagsFollowShadowSettings)
{
    struct Case
    {
        uint8_t castShadows;
        bool receiveShadows;
        uint8_t flags;
    };
    // The two flags are independent: two-sided casting with receiving gives both bits, without
    // receiving only the first. Plain casting adds no bit, and shadows-only without receiving
    // gives 0.
    const Case cases[] = {
        {kShadowCastingOn, true, kRenderNodeFlagReceiveShadows},
        {kShadowCastingTwoSided, true, kRenderNodeFlagTwoSidedShadows | kRenderNodeFlagReceiveShadows},
        {kShadowCastingTwoSided, false, kRenderNodeFlagTwoSidedShadows},
        {kShadowCastingShadowsOnly, false, 0},
    };
    RenderNodeQueue queue;
    for (const Case& c : cases)
    {
        FakeRenderer renderer;
        renderer.SetCastShadows(c.castShadows);
        renderer.SetReceiveShadows(c.receiveShadows);
        renderer.FillRenderNode(queue, 0, 0, -1);
        // The queue is not emptied between cases, so the node just filled is the last one.
        EXPECT_EQ(queue.GetNode(queue.GetNodeCount() - 1).flags, c.flags) << int(c.castShadows);
    }
}

// Dirty data are refreshed once; a second fill without a change reuses them.
TEST_F(RenderNodeTests, TransformDataAreRefreshedOnlyWhenDirty)
{
    FakeRenderer renderer(Vector3f(1, 0, 0));
    RenderNodeQueue queue;
    renderer.FillRenderNode(queue, 0, 0, -1);
    renderer.FillRenderNode(queue, 0, 0, -1);
    // Two fills, one update: the first fill cleared the dirty state.
    EXPECT_EQ(renderer.updateCount, 1);

    renderer.MoveTo(Vector3f(2, 0, 0));
    renderer.FillRenderNode(queue, 0, 0, -1);
    EXPECT_EQ(renderer.updateCount, 2);
    // Node 2 comes from the third fill, the only one made after the move.
    EXPECT_EQ(queue.GetNode(2).worldMatrix.GetPosition().x, 2.0f);
}

TEST_F(RenderNodeTests, NodesHoldAReferenceToTheCustomProperties)
{
    ShaderPropertySheet* const sheet = NewWithLabel<ShaderPropertySheet>(MemoryLabel::Shader, MemoryLabel::Shader);
    {
        FakeRenderer renderer;
        renderer.SetCustomProperties(sheet);
        // Declared after the renderer, so the queue is destroyed first when the block ends.
        RenderNodeQueue queue;
        renderer.FillRenderNode(queue, 0, 0, -1);
        EXPECT_EQ(queue.GetNode(0).customProperties, sheet);
        EXPECT_EQ(sheet->GetRefCount(), 3); // ours, the renderer's, the node's
    }
    // Leaving the block returned the renderer's and the node's references without an explicit
    // Cleanup. The remaining one is released by hand below.
    EXPECT_EQ(sheet->GetRefCount(), 1);
    sheet->Release(MemoryLabel::Shader);
}
