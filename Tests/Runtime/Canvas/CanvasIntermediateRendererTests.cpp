/*
 * Checks the life and drawing of renderers that carry one canvas batch into camera rendering. Make
 * creates a renderer over the fixture's two buffers, and it lands in the global scene list or,
 * when a camera is given, in that camera's list. The tests then read it back from the list, end
 * its life through the matching clear call, or render it and inspect the draws the test device
 * recorded. The lists own the renderers, so the tests do not delete them directly.
 */
#include <gtest/gtest.h>

#include "Runtime/Graphics/Cameras/CameraServices.h"
#include "Runtime/Graphics/Cameras/CanvasBatchIntermediateRenderer.h"
#include "Runtime/Graphics/Meshes/Renderers/RendererScene.h"
#include "Runtime/Graphics/Shaders/ShaderPropertySheet.h"
#include "Tests/Runtime/Canvas/CanvasBatchTestSupport.h"

// Canvas batches handed to the cameras as one-frame renderers.
class CanvasIntermediateRendererTests : public CanvasBatchTest
{
protected:
    // Order matters here: the renderers go before the buffers they were created with, and the base
    // class comes last because the device is still needed to delete those buffers. The hooks are
    // reset so that those installed by one test do not stay for the next.
    void TearDown() override
    {
        GetRendererScene().ClearIntermediateRenderers();
        ResetPlayerLoopHooks();
        device.DeleteBuffer(vertexBuffer);
        device.DeleteBuffer(indexBuffer);
        CanvasBatchTest::TearDown();
    }

    // The caller gets a pointer it must not delete. A null camera selects the global list. The
    // matrix moves the batch by 10 in x while the local bounds are centred on 0, so the world
    // bounds must be centred on x = 10.
    CanvasBatchIntermediateRenderer* Make(IntermediateUserList* owner, const int32_t layer, Camera* camera)
    {
        Matrix4x4f matrix;
        matrix.SetTranslate(Vector3f(10.0f, 0.0f, 0.0f));
        return CanvasBatchIntermediateRenderer::Create(
            owner, vertexBuffer, nullptr, UI::kCanvasVertexStride, indexBuffer, matrix, 7,
            AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 0)), materials[0], layer, kShadowCastingOff, false, camera);
    }

    // The start is given in bytes, not as an index number; fields not set here stay zero.
    static DrawBuffersRange Range(const uint32_t firstIndexByte, const uint32_t indexCount)
    {
        DrawBuffersRange range = {};
        range.firstIndexByte = firstIndexByte;
        range.indexCount = indexCount;
        range.vertexCount = 4;
        return range;
    }

    GfxBuffer* vertexBuffer = device.CreateVertexBuffer();
    GfxBuffer* indexBuffer = device.CreateIndexBuffer();
};

TEST_F(CanvasIntermediateRendererTests, LayersOutOfRangeBecomeLayerZero)
{
    // 32 and -1 lie just outside the valid layers 0 to 31. The mask is one bit shifted by the
    // layer, so layer 0 gives 1 and layer 5 gives 32.
    for (const int32_t layer : {32, -1})
    {
        SCOPED_TRACE(layer);
        CanvasBatchIntermediateRenderer* const renderer = Make(nullptr, layer, nullptr);
        EXPECT_EQ(0, renderer->GetLayer());
        EXPECT_EQ(1u, renderer->GetLayerMask());
    }
    CanvasBatchIntermediateRenderer* const renderer = Make(nullptr, 5, nullptr);
    EXPECT_EQ(5, renderer->GetLayer());
    EXPECT_EQ(32u, renderer->GetLayerMask());
    EXPECT_EQ(7, renderer->GetSortIndex());
    EXPECT_EQ(1, renderer->GetMaterialCount());
    // There is one material, yet index 3 still returns it: the index does not select anything
    // here.
    EXPECT_EQ(materials[0], renderer->GetMaterial(3));
    // Bounds are placed once, in world space.
    const RendererSceneEntry* const entries = GetRendererScene().GetIntermediateRenderers().GetEntries();
    // The loop above already added two renderers to the global list, so this one is at index 2, in
    // the entries and in the bounds alike.
    EXPECT_EQ(5, entries[2].layer);
    EXPECT_FLOAT_EQ(10.0f, GetRendererScene().GetIntermediateRenderers().GetBounds()[2].m_Center.x);
    EXPECT_FALSE(renderer->IsTransformInfoDirty());
}

TEST_F(CanvasIntermediateRendererTests, GlobalRenderersLastOneFrameAndCameraRenderersOneRender)
{
    // The hooks must be in place before endDeviceFrame is called directly below.
    InstallCameraRenderStepHooks();
    Camera& first = MakeCamera("first");
    Make(nullptr, 0, nullptr);
    Make(nullptr, 0, &first);

    // Every camera's cull takes the global list; only the first its own.
    CullingParameters parameters;
    GetRendererScene().PrepareCullingInputs(parameters);
    EXPECT_EQ(1, parameters.inputs[kCullingListIntermediate].count);
    EXPECT_EQ(1, first.GetIntermediateRenderers().GetCount());

    // Clearing the camera's list leaves the global renderer alive, because the two lists have
    // separate lifetimes.
    first.ClearIntermediateRenderers(0);
    EXPECT_EQ(0, first.GetIntermediateRenderers().GetCount());
    EXPECT_EQ(1, GetRendererScene().GetIntermediateRenderers().GetCount());

    // The end of the frame's rendering ends the global ones.
    GetPlayerLoopHooks().endDeviceFrame();
    // The inputs are prepared again because the count read earlier describes the list as it was at
    // that time.
    GetRendererScene().PrepareCullingInputs(parameters);
    EXPECT_EQ(0, parameters.inputs[kCullingListIntermediate].count);
}

TEST_F(CanvasIntermediateRendererTests, EveryDrawCallDrawsWithItsOwnPropertiesCopy)
{
    ShaderPropertySheet* const sheet = NewWithLabel<ShaderPropertySheet>(MemoryLabel::Shader, MemoryLabel::Shader);
    CanvasBatchIntermediateRenderer* const renderer = Make(nullptr, 0, nullptr);
    renderer->AddDrawCall(Range(0, 6), sheet);
    renderer->AddDrawCall(Range(12, 3), nullptr);
    // The renderer keeps a copy: the sub-batch's sheet may change or go.
    EXPECT_NE(sheet, renderer->GetDrawCall(0).properties);
    // Released before rendering, so the first draw has to work from the renderer's own copy.
    sheet->Release(MemoryLabel::Shader);

    device.ClearCalls();
    renderer->Render(5, VertexChannelBindings());
    ASSERT_EQ(2u, device.Draws().size());
    EXPECT_EQ(indexBuffer, device.Draws()[0].indexBuffer);
    EXPECT_EQ(vertexBuffer, device.Draws()[0].streams[0].buffer);
    EXPECT_EQ(uint32_t(UI::kCanvasVertexStride), device.Draws()[0].streams[0].stride);
    EXPECT_EQ(6u, device.Draws()[0].ranges[0].indexCount);
    EXPECT_EQ(12u, device.Draws()[1].ranges[0].firstIndexByte);
    // Two draws but one applied sheet: the second draw call was added with null properties.
    EXPECT_EQ(1u, device.CountCalls("ApplyPropertySheet"));
}

TEST_F(CanvasIntermediateRendererTests, AnOwnerGoneFirstLeavesItsRenderersDrawingNothing)
{
    // The owner is on the heap so that it can be freed while its renderer still exists.
    IntermediateUserList* const owner = NewWithLabel<IntermediateUserList>(MemoryLabel::Renderer);
    CanvasBatchIntermediateRenderer* const renderer = Make(owner, 0, nullptr);
    renderer->AddDrawCall(Range(0, 6), nullptr);

    // The notification has to come before the delete: it cuts the renderer's tie to the owner and
    // drops its draw calls, so Render finds nothing to draw.
    owner->NotifyDeletedAndClear();
    DeleteWithLabel(owner, MemoryLabel::Renderer);
    EXPECT_EQ(0, renderer->GetDrawCallCount());
    device.ClearCalls();
    renderer->Render(0, VertexChannelBindings());
    EXPECT_TRUE(device.Draws().empty());

    // The list still owns it; deleting it does not reach the owner.
    GetRendererScene().ClearIntermediateRenderers();
    EXPECT_EQ(0, GetRendererScene().GetIntermediateRenderers().GetCount());
}
