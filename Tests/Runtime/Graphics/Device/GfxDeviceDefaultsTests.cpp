/*
 * Checks the behaviour that the base GfxDevice supplies to its backends, using a
 * RecordingGfxDevice that logs calls as text. A test sets some state or issues a call, then reads
 * the result from getters, from the built-in parameter values or from the logged lines. Where the
 * order of calls matters, the whole log is compared. Graphics caps are global, so the test that
 * changes them resets them at its end.
 */
#include <gtest/gtest.h>

#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/GraphicsCaps.h"
#include "Runtime/Graphics/Textures/Image/TextureFormat.h"
#include "Support/RecordingGfxDevice.h"

namespace
{
// Fills the matrix with 1 to 16. No two elements are equal, so a swapped, moved or dropped element
// shows up in a comparison.
Matrix4x4f CountingMatrix()
{
    Matrix4x4f matrix;
    for (int i = 0; i < 16; ++i)
        matrix[i] = float(i + 1);
    return matrix;
}

// The callback receives only an int, so it reaches the device through this pointer. It must be set
// before the event is issued.
RecordingGfxDevice* gPluginEventDevice = nullptr;

void LogPluginCallback(const int eventData)
{
    // The sign flip tells this line apart from the outer event: data 7 is logged here as -7.
    gPluginEventDevice->IssuePluginEvent(-eventData); // a marker line in the device's log
}
} // namespace

TEST(GfxDeviceDefaultsTests, BaseDefaultsAnswerAsTheInterfaceStates)
{
    RecordingGfxDevice device;

    const SparseTextureInfo tiles =
        device.CreateSparseTexture(11, 256, 256, TextureFormat::RGBA32, 1, kTexColorSpaceLinear);
    EXPECT_EQ(tiles.tileWidth, 1);
    EXPECT_EQ(tiles.tileHeight, 1);
    EXPECT_EQ(device.GetDefaultRTFormat(), kRTFormatARGB32);
    EXPECT_EQ(device.GetDefaultHDRRTFormat(), kRTFormatARGBHalf);
    EXPECT_TRUE(device.HandleInvalidState());
    EXPECT_EQ(device.GetApiLevel(), 0);
    EXPECT_FALSE(device.SetDisplayTarget(1));
    EXPECT_TRUE(device.QueryFlagDefaultTrue());
    EXPECT_FALSE(device.QueryFlagDefaultFalse());
    // The qualified name bypasses the recording override and runs the base version, which makes
    // nothing and returns null.
    EXPECT_EQ(device.GfxDevice::CreateVertexBuffer(), nullptr);
    EXPECT_EQ(device.GfxDevice::CreateIndexBuffer(), nullptr);
    EXPECT_EQ(device.GfxDevice::GetVertexDeclaration(ChannelLayout{}), nullptr);
    EXPECT_EQ(device.GfxDevice::InsertCPUFence(), 0u);

    GetGraphicsCaps().maxRenderTextureSize = 2048;
    // The limit is inclusive and holds for height as well as width: 2048 passes as a width, 2049
    // fails as a height.
    EXPECT_TRUE(device.IsRenderSizeSupported(2048, 16, kRTFormatARGB32, kDepthFormatNone));
    EXPECT_FALSE(device.IsRenderSizeSupported(16, 2049, kRTFormatARGB32, kDepthFormatNone));
    ResetGraphicsCapsForTests();
}

TEST(GfxDeviceDefaultsTests, DestroyingAnEmptyOrBackBufferSurfaceLeavesTheHandle)
{
    RecordingGfxDevice device;
    RecordingGfxDevice::Surface color{};
    color.width = 640;
    color.colorSurface = true;
    device.SetBackBufferColorDepthSurface(&color, nullptr);

    RenderSurfaceHandle empty;
    RenderSurfaceHandle backBuffer = device.GetBackBufferColorSurface();
    ASSERT_TRUE(backBuffer.IsValid());
    EXPECT_TRUE(backBuffer.object->backBuffer);
    EXPECT_EQ(backBuffer.object->width, 640);
    // Keeps the record's address from before the destroy call, so the comparison below shows that
    // the handle was not emptied or redirected.
    RenderSurfaceBase* const record = backBuffer.object;
    // Drops the lines logged during setup, so the counts below cover only the destroy calls.
    device.ClearCalls();

    device.DestroyRenderSurface(empty);
    device.DestroyRenderSurface(backBuffer);

    EXPECT_FALSE(empty.IsValid());
    EXPECT_EQ(backBuffer.object, record);
    EXPECT_EQ(device.CountCalls("DestroyRenderSurfacePlatform"), 0u);
    EXPECT_EQ(device.CountCalls("DeallocRenderSurface"), 0u);

    // The counterpart to the two ignored handles: an ordinary surface is destroyed once on the
    // platform side and its handle is emptied.
    RenderSurfaceHandle surface = device.CreateRenderColorSurface(12, 8, 8, 1, 1, kTexDim2D, kRTFormatARGB32, 0);
    device.DestroyRenderSurface(surface);
    EXPECT_FALSE(surface.IsValid());
    EXPECT_EQ(device.CountCalls("DestroyRenderSurfacePlatform"), 1u);
}

TEST(GfxDeviceDefaultsTests, LODFadeIsQuantisedToSixteenthsBelowOne)
{
    struct Case
    {
        float fade;
        float quantised;
    };
    // The quantised value is the fade times 16, rounded down, then divided by 16, with 15/16 as
    // its ceiling. 0.99 gives 15.84, so 15/16 = 0.9375; 0.07 gives 1.12, so 1/16 = 0.0625; 1.0
    // would give 16 and is held at 15. Sixteenths are exact in a float, which is why plain
    // equality works.
    const Case cases[] = {{0.99f, 0.9375f}, {0.5f, 0.5f}, {1.0f, 0.9375f}, {0.0f, 0.0f}, {0.07f, 0.0625f}};
    RecordingGfxDevice device;
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.fade);
        device.SetLODFade(test.fade);
        // The shader vector carries the raw fade in x and the quantised one in y, while the getter
        // below returns the raw fade.
        EXPECT_EQ(device.GetBuiltinParamValues().GetVector(kShaderVecLODFade),
                  Vector4f(test.fade, test.quantised, 0.0f, 0.0f));
        EXPECT_EQ(device.GetLODFade(), test.fade);
    }
}

TEST(GfxDeviceDefaultsTests, TransformTypeBitTwoSelectsTheMirroredWinding)
{
    struct Case
    {
        int type;
        bool mirrored;
    };
    RecordingGfxDevice device;
    // The mirrored bit has the value 4. Type 5 has it along with another bit and is still
    // mirrored; 1 and 2 lack it and are not.
    for (const Case& test : {Case{4, true}, Case{4 | 1, true}, Case{1, false}, Case{2, false}, Case{0, false}})
    {
        SCOPED_TRACE(test.type);
        const Matrix4x4f world = CountingMatrix();
        device.SetWorldMatrixAndType(world, TransformType(test.type));
        EXPECT_EQ(device.GetNegativeScaleWinding(), test.mirrored);
        // Element 7 of the counting matrix is 8, so the matrix arrived unchanged whatever the
        // type.
        EXPECT_EQ(device.GetWorldMatrix()[7], 8.0f);
    }
    EXPECT_EQ(device.CallsNamed("SetWorldMatrix").size(), 5u);
}

TEST(GfxDeviceDefaultsTests, DeviceProjectionKeepsGLClipSpaceAndRemapsOtherwise)
{
    RecordingGfxDevice device;
    const Matrix4x4f original = CountingMatrix();
    for (const bool invert : {false, true})
    {
        Matrix4x4f matrix = original;
        // With true as the second argument the matrix must come back byte for byte, and the invert
        // flag has no effect.
        device.CalculateDeviceProjectionMatrix(matrix, true, invert);
        EXPECT_EQ(std::memcmp(&matrix, &original, sizeof(matrix)), 0);
    }

    Matrix4x4f matrix = original;
    // With false, row 1 is negated for the inversion and row 2 becomes half of itself plus half of
    // row 3. For a clip-space point this gives z' = (z + w) / 2, so z = -w maps to 0 and z = w
    // stays at w: the range -w..w becomes 0..w. Rows 0 and 3 are kept.
    device.CalculateDeviceProjectionMatrix(matrix, false, true);
    for (int column = 0; column < 4; ++column)
    {
        SCOPED_TRACE(column);
        EXPECT_EQ(matrix.Get(0, column), original.Get(0, column));
        EXPECT_EQ(matrix.Get(1, column), -original.Get(1, column));
        EXPECT_EQ(matrix.Get(2, column), 0.5f * original.Get(2, column) + 0.5f * original.Get(3, column));
        EXPECT_EQ(matrix.Get(3, column), original.Get(3, column));
    }
}

TEST(GfxDeviceDefaultsTests, InvalidatingStateForgetsBackfaceAndForcedCull)
{
    RecordingGfxDevice device;
    // Both settings start away from the values expected below, so the checks can pass only if the
    // hand-over forgot them.
    device.SetUserBackfaceMode(true);
    device.SetForceCullMode(kCullFront);
    device.BeforePluginEvent();
    EXPECT_FALSE(device.GetUserBackfaceMode());
    EXPECT_EQ(device.GetForceCullMode(), kCullUnknown);
}

TEST(GfxDeviceDefaultsTests, PluginEventAndDataRunsTheCallbackBetweenTheHandOvers)
{
    RecordingGfxDevice device;
    gPluginEventDevice = &device;
    device.IssuePluginEventAndData(&LogPluginCallback, 7);
    // A null callback is accepted. The event itself is logged, but no hand-over or invalidation
    // follows it.
    device.IssuePluginEventAndData(nullptr, 8);
    gPluginEventDevice = nullptr;

    // State is invalidated on both sides of the callback, so nothing cached from before it, or
    // changed during it, is relied on afterwards.
    EXPECT_EQ(device.Calls(),
              (std::vector<std::string>{"IssuePluginEventAndData(7)", "BeforePluginEvent()", "InvalidateState()",
                                        "IssuePluginEvent(-7)", "AfterPluginEvent()", "InvalidateState()",
                                        "IssuePluginEventAndData(8)"}));
}

TEST(GfxDeviceDefaultsTests, StatisticsCountersAddUpAndRestoreToTheSavedValues)
{
    RecordingGfxDevice device;
    // The arguments are triangles, vertices and draws. One call counts as one static batch: 12
    // triangles, 30 vertices, 3 draws. The dynamic call below takes the same order, with meshes
    // last.
    device.AddBatchingStats(12, 30, 3);
    device.AddDrawCallStats(4, 9, 2);
    device.AddSetPassCall();
    device.SaveStats();
    // What is added from here to the restore must vanish from the counters: setPassCalls goes from
    // 1 to 2 and back to 1. renderTextureMemory lies outside the saved counters, so its 4096
    // survives.
    device.AddBatchingStats(1, 1, 1);
    device.AddSetPassCall();
    device.GetFrameStats().renderTextureMemory = 4096;
    device.RestoreStats();

    const GfxDeviceCounters& counters = device.GetFrameStats().counters;
    EXPECT_EQ(counters.staticBatches, 1);
    EXPECT_EQ(counters.staticBatchedDraws, 3);
    EXPECT_EQ(counters.staticBatchedTriangles, 12);
    EXPECT_EQ(counters.staticBatchedVertices, 30);
    EXPECT_EQ(counters.dynamicBatches, 1);
    EXPECT_EQ(counters.dynamicBatchedMeshes, 2);
    EXPECT_EQ(counters.dynamicBatchedTriangles, 4);
    EXPECT_EQ(counters.dynamicBatchedVertices, 9);
    EXPECT_EQ(counters.setPassCalls, 1);
    EXPECT_EQ(device.GetFrameStats().renderTextureMemory, 4096);

    device.ResetFrameStats();
    EXPECT_EQ(device.GetFrameStats().counters.setPassCalls, 0);
    EXPECT_EQ(device.GetFrameStats().screenMemory, 49152);
}

TEST(GfxDeviceDefaultsTests, TheDynamicVBOIsMadeOnceOnFirstUse)
{
    RecordingGfxDevice device;
    device.SetDynamicVBOFrameIndex(1);
    device.SetDynamicVBOFrameIndex(2);
    // Two frames share one buffer object: the first call creates it, the second finds it.
    EXPECT_EQ(device.CountCalls("CreateDynamicVBO"), 1u);
    EXPECT_EQ(device.CallsNamed("DynamicVBO.BeginFrame"),
              (std::vector<std::string>{"DynamicVBO.BeginFrame(1)", "DynamicVBO.BeginFrame(2)"}));
}
