#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Device/GraphicsCaps.h"
#include "Runtime/Graphics/Meshes/Mesh.h"
#include "Runtime/Graphics/Meshes/MeshVertexFormat.h"
#include "Runtime/Graphics/Meshes/Renderers/MeshFilter.h"
#include "Runtime/Graphics/Meshes/Renderers/MeshRenderer.h"
#include "Support/RecordingGfxDevice.h"
#include "Tests/Runtime/Graphics/Meshes/MeshTestSupport.h"
#include "Tests/Runtime/Graphics/Meshes/Renderers/RendererTestSupport.h"

// The renderer classes with the real mesh filter, mesh renderer and mesh
// over a recording device.
class MeshRendererTest : public RendererDeviceTest
{
protected:
    void RegisterTestClasses() override
    {
        RendererDeviceTest::RegisterTestClasses();
        RegisterClassCallbacks(::MeshFilter::kClassID, &::MeshFilter::RegisterClassInfo, &::MeshFilter::InitializeClass,
                               nullptr, nullptr);
        RegisterClassCallbacks(MeshRenderer::kClassID, &MeshRenderer::RegisterClassInfo, &MeshRenderer::InitializeClass,
                               nullptr, nullptr);
    }

    // Nine vertices at (i, 2i, 0) in three triangle sub-meshes of three.
    static Mesh& MakeMesh()
    {
        Mesh& mesh = *static_cast<Mesh*>(
            Object::CreateByClassID(Mesh::kClassID, 0, MemoryLabel::BaseObject, CreationMode::RegisterNow));
        mesh.Reset();
        const std::vector<Vector3f> positions = MeshTestPositions(9);
        mesh.SetVertices(positions.data(), 9);
        mesh.SetSubMeshCount(3, false);
        for (uint32_t subMesh = 0; subMesh < 3; ++subMesh)
        {
            const uint32_t indices[] = {3 * subMesh, 3 * subMesh + 1, 3 * subMesh + 2};
            EXPECT_TRUE(mesh.SetTriangles(indices, 3, subMesh, kPrimitiveTriangles));
        }
        mesh.RecalculateBounds();
        return mesh;
    }

    // A game object with a filter showing the mesh, then a renderer added the
    // way the engine adds components.
    static MeshRenderer& MakeMeshRenderer(Mesh* mesh)
    {
        Deroz::GameObject* const gameObject = MakeGameObject("Rock", {::MeshFilter::kClassID});
        ComponentOf<::MeshFilter>(*gameObject).SetSharedMesh(PPtr<Mesh>(mesh));
        Deroz::Component* const renderer = FakeAddComponent(*gameObject, MeshRenderer::kClassID);
        renderer->ResetToDefaults();
        MessageArgument argument{};
        argument.type = Deroz::Component::kClassID;
        argument.value.pointerValue = renderer;
        gameObject->SendNativeMessage(kOnDidAddComponent, argument);
        return *static_cast<MeshRenderer*>(renderer);
    }
};

TEST_F(MeshRendererTest, RendererAddedBesideAFilterGetsItsMeshAtOnce)
{
    Mesh& mesh = MakeMesh();
    MeshRenderer& renderer = MakeMeshRenderer(&mesh);
    EXPECT_EQ(renderer.GetCachedMesh(), &mesh);
    EXPECT_EQ(renderer.GetStaticBatchMeshID(), 0) << "not statically batched";
    EXPECT_EQ(renderer.GetMeshHandle(), mesh.GetMeshHandle());

    AABB bounds;
    renderer.GetLocalAABB(bounds);
    EXPECT_EQ(bounds.m_Center, mesh.GetLocalAABB().m_Center);
    EXPECT_EQ(bounds.m_Extent, mesh.GetLocalAABB().m_Extent);
}

TEST_F(MeshRendererTest, StaticBatchBoundsCoverTheAssignedSubMeshes)
{
    Mesh& mesh = MakeMesh();
    MeshRenderer& renderer = MakeMeshRenderer(&mesh);
    renderer.SetSubsetIndex(0, 1);
    EXPECT_EQ(renderer.GetStaticBatchMeshID(), mesh.GetInstanceID());
    AABB bounds;
    renderer.GetLocalAABB(bounds);
    EXPECT_EQ(bounds.m_Center, Vector3f(4, 8, 0));
    EXPECT_EQ(bounds.m_Extent, Vector3f(1, 2, 0));

    renderer.SetMaterialCount(3);
    renderer.SetSubsetIndex(0, 0);
    renderer.GetLocalAABB(bounds);
    EXPECT_EQ(bounds.m_Center, Vector3f(4, 8, 0));
    EXPECT_EQ(bounds.m_Extent, Vector3f(4, 8, 0));
}

TEST_F(MeshRendererTest, AnotherMeshDropsTheSubsetsOfTheFirst)
{
    Mesh& first = MakeMesh();
    Mesh& second = MakeMesh();
    Deroz::GameObject* const gameObject = MakeGameObject("Loaded", {MeshRenderer::kClassID});
    MeshRenderer& renderer = ComponentOf<MeshRenderer>(*gameObject);
    renderer.ResetToDefaults();
    renderer.SetSubsetIndex(0, 2);

    renderer.SetSharedMesh(PPtr<Mesh>(&first));
    EXPECT_EQ(renderer.GetSubsetIndices().size(), 1u) << "the first mesh keeps loaded subsets";
    renderer.SetSharedMesh(PPtr<Mesh>(&second));
    EXPECT_TRUE(renderer.GetSubsetIndices().empty());
}

TEST_F(MeshRendererTest, DeletedMeshLeavesZeroBounds)
{
    Mesh& mesh = MakeMesh();
    MeshRenderer& renderer = MakeMeshRenderer(&mesh);
    AABB bounds;
    renderer.GetLocalAABB(bounds);

    DestroyObjectNow(&mesh);
    EXPECT_EQ(renderer.GetCachedMesh(), nullptr);
    renderer.SetDirty();
    renderer.GetLocalAABB(bounds);
    EXPECT_EQ(bounds.m_Extent, Vector3f(0, 0, 0));
    device.ClearCalls();
    renderer.Render(0, VertexChannelBindings{});
    EXPECT_EQ(device.CountCalls("DrawBuffers"), 0u);
}

TEST_F(MeshRendererTest, AdditionalStreamsJoinTheMeshStreams)
{
    const uint32_t twoStreams[kMaxVertexStreams] = {0x01, 0x04, 0, 0};
    const uint32_t oneStream[kMaxVertexStreams] = {0x20, 0, 0, 0};
    Mesh& mesh = MakeMesh();
    mesh.ResizeVertices(9, 0x05, 0, kDefaultChannelFormats, twoStreams);
    mesh.UploadMeshData();
    Mesh& extra = MakeMesh();
    extra.ResizeVertices(9, 0x20, 0, kDefaultChannelFormats, oneStream);
    extra.UploadMeshData();

    MeshRenderingData data;
    data.Init(mesh, &extra, 42, nullptr);
    MeshBuffers buffers;
    ASSERT_TRUE(data.GetMeshBuffers(0x25, buffers));
    EXPECT_EQ(buffers.streamCount, 3u);
    EXPECT_EQ(buffers.streams[0].buffer, mesh.GetRenderingData().streams[0].buffer);
    EXPECT_EQ(buffers.streams[2].buffer, extra.GetRenderingData().streams[0].buffer);
    EXPECT_EQ(buffers.declaration,
              mesh.GetRenderingData().vertexFormat->GetVertexDeclaration(0x25, extra.GetRenderingData().vertexFormat));

    // The node holds its own references until it is released.
    EXPECT_EQ(data.renderingData->GetRefCount(), 2);
    data.Release();
    EXPECT_EQ(mesh.GetRenderingData().GetRefCount(), 1);
}
