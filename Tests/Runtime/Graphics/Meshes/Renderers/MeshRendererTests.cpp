/*
 * Runs the real mesh filter, mesh renderer and mesh against a device that records its calls, and
 * checks how a renderer gets its mesh, bounds, vertex streams and draws. The fixture builds one
 * standard mesh and adds the renderer after the filter, with the message that announces a new
 * component. The later tests follow a draw from FillRenderNode, which queues a node holding
 * counted references to the mesh's buffers, through the node's callback or the batcher to the
 * recorded draw. Queue cleanup has to come after the drawing, because it gives those references
 * back.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Graphics/Cameras/RenderLoops/DrawCallBatcher.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Device/GraphicsCaps.h"
#include "Runtime/Graphics/Meshes/Mesh.h"
#include "Runtime/Graphics/Meshes/MeshVertexFormat.h"
#include "Runtime/Graphics/Meshes/Renderers/BaseRenderer.h"
#include "Runtime/Graphics/Meshes/Renderers/MeshFilter.h"
#include "Runtime/Graphics/Meshes/Renderers/MeshRenderer.h"
#include "Runtime/Graphics/Shaders/ShaderLabRuntime.h"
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
            // Sub-mesh s uses vertices 3s to 3s + 2, so sub-mesh 1 holds 3, 4 and 5. At two bytes
            // an index, each sub-mesh starts 6 bytes after the one before, and the draw tests
            // count on those offsets.
            const uint32_t indices[] = {3 * subMesh, 3 * subMesh + 1, 3 * subMesh + 2};
            EXPECT_TRUE(mesh.SetTriangles(indices, 3, subMesh, kPrimitiveTriangles));
        }
        // x runs from 0 to 8 and y from 0 to 16, so the whole mesh has center (4, 8, 0) and extent
        // (4, 8, 0).
        mesh.RecalculateBounds();
        return mesh;
    }

    // A game object with a filter showing the mesh, then a renderer added the
    // way the engine adds components.
    static MeshRenderer& MakeMeshRenderer(Mesh* mesh)
    {
        Deroz::GameObject* const gameObject = MakeGameObject("Rock", {::MeshFilter::kClassID});
        // The filter gets its mesh while there is no renderer yet, so this assignment cannot reach
        // the renderer; it has to pick the mesh up when it is added.
        ComponentOf<::MeshFilter>(*gameObject).SetSharedMesh(PPtr<Mesh>(mesh));
        Deroz::Component* const renderer = FakeAddComponent(*gameObject, MeshRenderer::kClassID);
        renderer->ResetToDefaults();
        // The message carries the new component as a pointer and goes to the whole game object. It
        // is sent after ResetToDefaults, so the defaults cannot overwrite what the renderer takes
        // from the filter.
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

    // With no subsets assigned, the renderer's local box is the box of the whole mesh.
    AABB bounds;
    renderer.GetLocalAABB(bounds);
    EXPECT_EQ(bounds.m_Center, mesh.GetLocalAABB().m_Center);
    EXPECT_EQ(bounds.m_Extent, mesh.GetLocalAABB().m_Extent);
}

TEST_F(MeshRendererTest, StaticBatchBoundsCoverTheAssignedSubMeshes)
{
    Mesh& mesh = MakeMesh();
    MeshRenderer& renderer = MakeMeshRenderer(&mesh);
    // Sub-mesh 1 uses vertices 3 to 5: x runs from 3 to 5 and y from 6 to 10, which gives center
    // (4, 8, 0) and extent (1, 2, 0). Assigning a subset is also what gives the renderer a static
    // batch mesh ID.
    renderer.SetSubsetIndex(0, 1);
    EXPECT_EQ(renderer.GetStaticBatchMeshID(), mesh.GetInstanceID());
    AABB bounds;
    renderer.GetLocalAABB(bounds);
    EXPECT_EQ(bounds.m_Center, Vector3f(4, 8, 0));
    EXPECT_EQ(bounds.m_Extent, Vector3f(1, 2, 0));

    // With three material slots and the first at sub-mesh 0, the box spans all nine vertices
    // again.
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
    // The subset is set before the renderer has any mesh, as it would be after loading. Only a
    // change from one mesh to another may clear the list; clearing on the first assignment too
    // would lose the batch data of a loaded renderer.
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
    // Reading the bounds while the mesh is alive gives a non-zero extent, so the zero checked
    // later cannot be left over from the start value.
    renderer.GetLocalAABB(bounds);

    DestroyObjectNow(&mesh);
    EXPECT_EQ(renderer.GetCachedMesh(), nullptr);
    renderer.SetDirty();
    renderer.GetLocalAABB(bounds);
    EXPECT_EQ(bounds.m_Extent, Vector3f(0, 0, 0));
    // Clearing the record makes the count cover Render alone, which has to return without drawing
    // when the mesh is gone.
    device.ClearCalls();
    renderer.Render(0, VertexChannelBindings{});
    EXPECT_EQ(device.CountCalls("DrawBuffers"), 0u);
}

TEST_F(MeshRendererTest, AdditionalStreamsJoinTheMeshStreams)
{
    // Each entry is the channel mask of one vertex stream. The mesh has 0x01 in stream 0 and 0x04
    // in stream 1, together 0x05; the extra mesh has 0x20 in its only stream.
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
    // 0x25 is 0x05 | 0x20, the channels of both meshes. The mesh's own two streams come first, so
    // the extra one lands at index 2.
    ASSERT_TRUE(data.GetMeshBuffers(0x25, buffers));
    EXPECT_EQ(buffers.streamCount, 3u);
    EXPECT_EQ(buffers.streams[0].buffer, mesh.GetRenderingData().streams[0].buffer);
    EXPECT_EQ(buffers.streams[2].buffer, extra.GetRenderingData().streams[0].buffer);
    EXPECT_EQ(buffers.declaration,
              mesh.GetRenderingData().vertexFormat->GetVertexDeclaration(0x25, extra.GetRenderingData().vertexFormat));

    // The node holds its own references until it is released.
    EXPECT_EQ(data.renderingData->GetRefCount(), 2);
    // The count of 2 is the mesh's reference plus the node's; releasing the node brings it back to
    // 1.
    data.Release();
    EXPECT_EQ(mesh.GetRenderingData().GetRefCount(), 1);
}

namespace
{
VertexChannelBindings PositionBindings()
{
    VertexChannelBindings bindings{};
    bindings.channelMask = 1u << kShaderChannelVertex;
    return bindings;
}
} // namespace

// A node keeps its own references to the mesh's records: the mesh deleted
// after the node was added is still drawn through the node's draw callback,
// and the queue's cleanup returns the last references.
TEST_F(MeshRendererTest, MeshNodesAreDrawnFromTheirOwnReferences)
{
    Mesh& mesh = MakeMesh();
    MeshRenderer& renderer = MakeMeshRenderer(&mesh);
    // Both flags are set by hand, so finding them clear later shows that FillRenderNode uploads
    // pending changes before the node takes its buffers.
    mesh.SetStateBits(Mesh::kVerticesDirty | Mesh::kIndicesDirty);

    RenderNodeQueue queue;
    renderer.FillRenderNode(queue, -1, -1, -1);
    ASSERT_EQ(queue.GetNodeCount(), 1u);
    const RenderNode& node = queue.GetNode(0);
    EXPECT_EQ(mesh.GetState() & (Mesh::kVerticesDirty | Mesh::kIndicesDirty), 0) << "uploaded first";
    EXPECT_EQ(node.nodeKind, kRenderNodeKindMesh);
    EXPECT_EQ(node.meshHandle, mesh.GetMeshHandle());
    EXPECT_EQ(node.staticBatchMeshID, 0);
    const MeshRenderingData* const data = queue.GetCustomData<MeshRenderingData>(node);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->rendererID, renderer.GetInstanceID());
    EXPECT_EQ(data->additionalMeshData, nullptr);
    EXPECT_EQ(data->renderingData->GetRefCount(), 2);
    // The record and its index buffer are remembered now, because the mesh cannot be asked for
    // them once it is destroyed.
    const SharedMeshRenderingData* const renderingData = data->renderingData;
    GfxBuffer* const indexBuffer = renderingData->indexBuffer;

    DestroyObjectNow(&mesh);
    EXPECT_EQ(renderingData->GetRefCount(), 1) << "only the node holds the buffers now";
    const size_t before = device.Draws().size();
    ASSERT_NE(node.draw, nullptr);
    // The third argument is the wanted sub-mesh. 7 is past the end, so sub-mesh 2 is drawn: it
    // starts at index 6, which is byte 12.
    node.draw(queue, node, 7, PositionBindings());
    ASSERT_EQ(device.Draws().size(), before + 1);
    const RecordingGfxDevice::DrawRecord& draw = device.Draws().back();
    EXPECT_EQ(draw.indexBuffer, indexBuffer);
    ASSERT_EQ(draw.ranges.size(), 1u);
    EXPECT_EQ(draw.ranges[0].firstIndexByte, 12u) << "sub-mesh 7 clamps to the last of three";
    EXPECT_EQ(draw.ranges[0].indexCount, 3u);

    // The cleanup callback returns the references (a leak or a double
    // release shows under the sanitizers).
    queue.Cleanup();
    EXPECT_EQ(queue.GetNodeCount(), 0u);
}

TEST_F(MeshRendererTest, RendererWithoutAMeshAddsNoNode)
{
    Deroz::GameObject* const gameObject = MakeGameObject("Empty", {MeshRenderer::kClassID});
    MeshRenderer& renderer = ComponentOf<MeshRenderer>(*gameObject);
    renderer.ResetToDefaults();
    RenderNodeQueue queue;
    renderer.FillRenderNode(queue, -1, -1, -1);
    EXPECT_EQ(queue.GetNodeCount(), 0u);
}

// The render loop's batcher hands a run of mesh nodes to their batched-draw
// callback: two sub-meshes of one static batch go out as one draw with two
// ranges.
TEST_F(MeshRendererTest, TheBatcherDrawsRunsOfMeshNodesThroughTheirCallbacks)
{
    Mesh& mesh = MakeMesh();
    MeshRenderer& first = MakeMeshRenderer(&mesh);
    // Both renderers show the same mesh and have a subset assigned, so their nodes carry the same
    // static batch mesh ID and can share a draw.
    first.SetSubsetIndex(0, 0);
    MeshRenderer& second = MakeMeshRenderer(&mesh);
    second.SetSubsetIndex(0, 1);

    RenderNodeQueue queue;
    first.FillRenderNode(queue, -1, -1, -1);
    second.FillRenderNode(queue, -1, -1, -1);
    ASSERT_EQ(queue.GetNodeCount(), 2u);
    EXPECT_EQ(queue.GetNode(1).staticBatchMeshID, mesh.GetInstanceID());

    const ShaderLab::Pass pass(ShaderLab::Pass::kNormal);
    const VertexChannelBindings bindings = PositionBindings();
    const size_t before = device.Draws().size();
    {
        DrawCallBatcher batcher;
        for (size_t i = 0; i < queue.GetNodeCount(); ++i)
            batcher.AddCustomDraw(queue, queue.GetNode(i), queue.GetSubsets(queue.GetNode(i))[0], pass, bindings);
        // The batcher holds the run back until Flush, so the two nodes can still be joined.
        EXPECT_TRUE(batcher.HasPendingDraws());
        batcher.Flush();
    }
    ASSERT_EQ(device.Draws().size(), before + 1);
    const RecordingGfxDevice::DrawRecord& draw = device.Draws().back();
    // The ranges stay separate although they touch: sub-mesh 0 fills bytes 0 to 5 and sub-mesh 1
    // starts at byte 6.
    ASSERT_EQ(draw.ranges.size(), 2u);
    EXPECT_EQ(draw.ranges[0].firstIndexByte, 0u);
    EXPECT_EQ(draw.ranges[1].firstIndexByte, 6u);
    queue.Cleanup();
    // A count of 1 means both nodes have returned their references and just the mesh's own is
    // left.
    EXPECT_EQ(mesh.GetRenderingData().GetRefCount(), 1);
}
