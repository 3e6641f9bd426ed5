/*
 * Checks how the sky is drawn and how visible nodes become render objects. The sky tests read back
 * the draws a recording device collected, or look at the generated sphere vertices directly. The
 * render-object test fills cull results by hand, runs BuildRenderObjects and inspects the opaque
 * and transparent lists of the loop. Vertex formats and a built-in error shader are set up before
 * each test and taken down after it.
 */
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Core/Utilities/InitCleanup.h"
#include "Runtime/Graphics/Cameras/Camera.h"
#include "Runtime/Graphics/Cameras/Culling/CullResults.h"
#include "Runtime/Graphics/Cameras/RenderLoops/CameraRenderLoop.h"
#include "Runtime/Graphics/Cameras/RenderLoops/Skybox.h"
#include "Runtime/Graphics/Meshes/MeshVertexFormat.h"
#include "Runtime/Graphics/Shaders/Material.h"
#include "Runtime/Graphics/Shaders/ShaderPassContext.h"
#include "Tests/Runtime/Graphics/Cameras/FakeRenderer.h"
#include "Tests/Runtime/Graphics/Shaders/ShaderAssetTestSupport.h"

namespace
{
#define RENDER_OBJECT_TEST_PROGRAMS "Program \"vp\" { SubProgram { \"v\" } } Program \"fp\" { SubProgram { \"f\" } } "

// Held in a global so that the plain function below can return it; it is valid only between SetUp
// and TearDown.
Shader* gRenderObjectErrorShader = nullptr;

Shader* RenderObjectBuiltinShaders(const char* name)
{
    return std::string(name) == "Internal-ErrorShader.shader" ? gRenderObjectErrorShader : nullptr;
}

// Shader assets, materials and a recording device with the default pass
// context and the vertex formats the sky draws with.
class RenderObjectTests : public ShaderAssetTest
{
protected:
    void SetUp() override
    {
        ShaderAssetTest::SetUp();
        // Registers the default pass context only if none exists, so running several tests in one
        // process doesn't register it again.
        if (GetDefaultPassContextPtr() == nullptr)
        {
            RegisterDefaultPassContextInitCleanup();
            ExecuteInitializeCallbacks();
        }
        InitializeMeshVertexFormatManager();
        gRenderObjectErrorShader =
            NewShaderAsset("Shader \"Hidden/Error\" { SubShader { Pass { " RENDER_OBJECT_TEST_PROGRAMS "} } }");
        SetBuiltinShaderSource(&RenderObjectBuiltinShaders);
    }
    void TearDown() override
    {
        // The sky buffers go first, while the vertex formats and the base fixture's device are
        // still there.
        ReleaseSkyBuffers();
        SetBuiltinShaderSource(nullptr);
        gRenderObjectErrorShader = nullptr;
        Deroz::Material::CleanupClass();
        CleanupMeshVertexFormatManager();
        ShaderAssetTest::TearDown();
    }

    // A shader of the given passes, each "Pass { <tags> programs }".
    Deroz::Material* MaterialWithPasses(const std::vector<std::string>& passTags, const int queue = -1)
    {
        // Each string becomes the head of one pass, so {"", ""} gives two untagged passes, and an
        // empty list gives a subshader without passes.
        std::string text = "Shader \"Test/Passes\" { SubShader { ";
        for (const std::string& tags : passTags)
            text += "Pass { " + tags + " " RENDER_OBJECT_TEST_PROGRAMS "} ";
        Deroz::Material* const material = Deroz::Material::CreateWithShader(NewShaderAsset(text + "} }"), 0);
        material->SetCustomRenderQueue(queue);
        return material;
    }

    // Returns just the draws made by DrawSkyboxPasses for a new material with that many untagged
    // passes. The record count taken beforehand marks where they start, so draws from earlier
    // calls don't get in.
    std::vector<RecordingGfxDevice::DrawRecord> SkyDraws(const int passCount)
    {
        scope.device.ClearCalls();
        Deroz::Material* const material = MaterialWithPasses(std::vector<std::string>(size_t(passCount), ""));
        const size_t before = scope.device.Draws().size();
        DrawSkyboxPasses(*material);
        return std::vector<RecordingGfxDevice::DrawRecord>(scope.device.Draws().begin() + long(before),
                                                           scope.device.Draws().end());
    }
};
} // namespace

TEST_F(RenderObjectTests, ASixPassSkyDrawsOneCubeFacePerPassOthersTheSphere)
{
    // Face n uses six vertices starting at 6 * n, so face 2 starts at 12 and face 5 at 30, for 36
    // vertices in total. The null index buffer shows that the draws are not indexed.
    const std::vector<RecordingGfxDevice::DrawRecord> cube = SkyDraws(6);
    ASSERT_EQ(cube.size(), 6u);
    for (size_t face = 0; face < cube.size(); ++face)
    {
        ASSERT_EQ(cube[face].ranges.size(), 1u);
        EXPECT_EQ(cube[face].ranges[0].firstVertex, 6u * face);
        EXPECT_EQ(cube[face].ranges[0].vertexCount, 6u);
        EXPECT_EQ(cube[face].indexBuffer, nullptr);
    }

    uint32_t sphereVertices = 0;
    // The call fills in the vertex count through its argument, which gives the expected length of
    // a full sphere draw.
    GetSkySphereVertexBuffer(sphereVertices);
    // Five and seven lie on either side of six, which shows that only the exact count selects the
    // cube.
    for (const int passes : {5, 7})
    {
        const std::vector<RecordingGfxDevice::DrawRecord> sphere = SkyDraws(passes);
        // Every pass is ALWAYS: each draws the whole sphere.
        ASSERT_EQ(sphere.size(), size_t(passes));
        EXPECT_EQ(sphere[0].ranges[0].firstVertex, 0u);
        EXPECT_EQ(sphere[0].ranges[0].vertexCount, sphereVertices);
    }

    // Light modes other than ALWAYS, VERTEX and FORWARDBASE are skipped.
    Shader* const shader = NewShaderAsset(
        "Shader \"Test/Lit\" { SubShader { Pass { Tags { \"LightMode\" = \"ForwardAdd\" } " RENDER_OBJECT_TEST_PROGRAMS
        "} GrabPass { } Pass { Tags { \"LightMode\" = \"ForwardBase\" } " RENDER_OBJECT_TEST_PROGRAMS "} } }");
    Deroz::Material* const lit = Deroz::Material::CreateWithShader(shader, 0);
    const size_t before = scope.device.Draws().size();
    DrawSkySphere(*lit);
    // Of the three passes only the ForwardBase one draws: ForwardAdd is a skipped light mode, and
    // the GrabPass adds no draw.
    EXPECT_EQ(scope.device.Draws().size() - before, 1u);
}

TEST_F(RenderObjectTests, TheSkySphereStartsAtTheZenithAndAllItsVerticesAreWhiteUnitVectors)
{
    dynamic_array<SkyVertex> vertices(MemoryLabel::TempAlloc);
    BuildSkySphereVertices(vertices);
    // More than 1536 vertices and divisible by three, so the list holds whole triangles and at
    // least 513 of them.
    ASSERT_GT(vertices.size(), 512u * 3u);
    EXPECT_EQ(vertices.size() % 3, 0u);
    EXPECT_FLOAT_EQ(vertices[0].position.x, 0.0f);
    EXPECT_FLOAT_EQ(vertices[0].position.y, 1.0f);
    EXPECT_FLOAT_EQ(vertices[0].position.z, 0.0f);
    EXPECT_FLOAT_EQ(vertices[0].uv.y, 1.0f);
    for (const SkyVertex& vertex : vertices)
    {
        // A unit vector also has a squared length of 1, so no square root is needed; the tolerance
        // allows for rounding.
        EXPECT_NEAR(SqrMagnitude(vertex.position), 1.0f, 1e-5f);
        // The AND of the four channels is 255 only if each one is 255. A single channel of 254
        // would already give 254.
        EXPECT_EQ(vertex.color.r & vertex.color.g & vertex.color.b & vertex.color.a, 255);
    }
}

TEST_F(RenderObjectTests, ANullSkyMaterialDrawsNothingAndLeavesTheMatrices)
{
    Camera* const camera = Create<Camera>();
    // Clears whatever creating the camera may have recorded, so any call found afterwards comes
    // from DrawSkybox.
    scope.device.ClearCalls();
    DrawSkybox(nullptr, *camera);
    EXPECT_TRUE(scope.device.Calls().empty());
}

TEST_F(RenderObjectTests, RenderObjectsSplitByQueueAndShadowsOnlyRenderersAreLeftOut)
{
    Camera* const camera = Create<Camera>();
    CameraRenderLoop loop(*camera);
    // An identity view and a camera at the origin make the distances below easy to follow: a
    // renderer at z = -4 is 4 units in front.
    loop.worldToCamera.SetIdentity();
    loop.cameraPosition = Vector3f(0.0f, 0.0f, 0.0f);

    // Queue 2500 is the last one that counts as opaque, and 2501 the first that counts as
    // transparent.
    Deroz::Material* const atLimit = MaterialWithPasses({""}, 2500);
    Deroz::Material* const above = MaterialWithPasses({""}, 2501);
    FakeRenderer first(Vector3f(0.0f, 0.0f, -4.0f));
    first.materials = {atLimit->GetInstanceID(), above->GetInstanceID(), 0};
    FakeRenderer shadowsOnly(Vector3f(0.0f, 0.0f, -2.0f));
    // Uses an opaque material on purpose: if this renderer were not left out, the opaque list
    // would have three objects instead of two.
    shadowsOnly.materials = {atLimit->GetInstanceID()};
    shadowsOnly.SetCastShadows(kShadowCastingShadowsOnly);

    CullResults results;
    for (FakeRenderer* renderer : {&first, &shadowsOnly})
    {
        VisibleNode node = {};
        node.transform = renderer->GetTransformInfoRefreshed();
        node.renderer = renderer;
        results.visibleNodes.push_back(node);
    }
    BuildRenderObjects(loop, results, nullptr, 0);

    // Slot 2 is empty: the default material, queue 2000.
    ASSERT_EQ(loop.opaqueObjects.size(), 2u);
    // The size checks are ASSERTs because the lines below index into both lists, which would be
    // invalid if they were shorter.
    ASSERT_EQ(loop.transparentObjects.size(), 1u);
    EXPECT_EQ(loop.opaqueObjects[0].material, atLimit);
    EXPECT_EQ(loop.opaqueObjects[0].queue, 2500);
    EXPECT_EQ(loop.opaqueObjects[1].material, Deroz::Material::GetDefaultMaterial());
    EXPECT_EQ(loop.opaqueObjects[1].materialSlot, 2);
    EXPECT_EQ(loop.transparentObjects[0].queue, 2501);
    // The object is first in the transparent list but keeps subset 1, its slot on the renderer.
    EXPECT_EQ(loop.transparentObjects[0].subsetIndex, 1);
    // A perspective camera sorts by minus the squared distance.
    EXPECT_FLOAT_EQ(loop.opaqueObjects[0].sortDistance, -16.0f);
    // The depth stays positive and unsquared, 4, while the sort distance for the same object is
    // -(4 * 4) = -16.
    EXPECT_FLOAT_EQ(loop.opaqueObjects[0].viewDepth, 4.0f);
    // Building the list doesn't choose a subshader; the index still has its unset value.
    EXPECT_EQ(loop.opaqueObjects[0].GetSubShaderIndex(), kSubShaderUnset);

    // Along the view axis the camera-space z is the distance.
    loop.opaqueObjects.clear();
    // With both lists emptied, index 0 below is sure to be an object from the second build.
    loop.transparentObjects.clear();
    loop.sortAlongViewAxis = true;
    BuildRenderObjects(loop, results, nullptr, 0);
    EXPECT_FLOAT_EQ(loop.opaqueObjects[0].sortDistance, -4.0f);
}
