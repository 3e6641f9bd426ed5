#include <gtest/gtest.h>

#include "Runtime/Graphics/Device/DeviceTextureMap.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/GfxDeviceCallbacks.h"
#include "Support/LogCapture.h"
#include "Support/RecordingGfxDevice.h"

namespace
{
std::vector<uint8_t> RepeatedRecord(const std::vector<uint8_t>& record, const size_t count)
{
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i < count; ++i)
        bytes.insert(bytes.end(), record.begin(), record.end());
    return bytes;
}

ChannelLayout PositionAndColorLayout(const uint8_t colorOffset)
{
    ChannelLayout layout{};
    layout.channels[kShaderChannelVertex] = ChannelInfo{0, 0, 0, 3};
    layout.channels[kShaderChannelColor] = ChannelInfo{0, colorOffset, 2, 4};
    return layout;
}

std::vector<std::string> gReloadSteps;
} // namespace

TEST(DeviceResourcesTests, DefaultStreamsGrowToThePowerOfTwoAboveTheRequest)
{
    RecordingGfxDevice device;
    uint32_t stride = 0;
    VertexBuffer* const colors = GetDefaultVertexStream(device, 0, 8, stride);
    ASSERT_NE(colors, nullptr);
    EXPECT_EQ(stride, 8u);
    const std::vector<uint8_t> white = {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0};
    EXPECT_EQ(device.BufferBytes(colors), RepeatedRecord(white, 8));

    device.ClearCalls();
    EXPECT_EQ(GetDefaultVertexStream(device, 0, 3, stride), colors);
    EXPECT_TRUE(device.Calls().empty());

    EXPECT_EQ(GetDefaultVertexStream(device, 0, 9, stride), colors);
    EXPECT_EQ(device.Calls(), (std::vector<std::string>{"UpdateBuffer(vb1, 0, 1, 128, ptr, 0)"}));
    EXPECT_EQ(device.BufferBytes(colors), RepeatedRecord(white, 16));

    VertexBuffer* const normals = GetDefaultVertexStream(device, 1, 0, stride);
    ASSERT_NE(normals, nullptr);
    EXPECT_NE(normals, colors);
    EXPECT_EQ(device.BufferBytes(normals), (std::vector<uint8_t>{0, 0, 0xFF, 0, 0xFF, 0, 0, 0}));
    EXPECT_EQ(device.GetBufferList(kGfxBufferTargetVertex).size(), 2u);

    ReleaseDeviceBaseResources(device);
    EXPECT_EQ(device.CountCalls("DeleteBuffer"), 2u);
    EXPECT_TRUE(device.GetBufferList(kGfxBufferTargetVertex).empty());
}

TEST(DeviceResourcesTests, ADeviceWithoutBuffersHasNoDefaultStream)
{
    RecordingGfxDevice device;
    device.knobs.makesBuffers = false;
    uint32_t stride = 0;
    EXPECT_EQ(GetDefaultVertexStream(device, 0, 4, stride), nullptr);
    EXPECT_EQ(GetDefaultVertexStream(device, 2, 4, stride), nullptr);
    EXPECT_EQ(device.CountCalls("UpdateBuffer"), 0u);
}

TEST(DeviceResourcesTests, EqualLayoutsShareOneDeclaration)
{
    RecordingGfxDevice device;
    VertexDeclaration* const first = device.GetVertexDeclaration(PositionAndColorLayout(12));
    VertexDeclaration* const second = device.GetVertexDeclaration(PositionAndColorLayout(12));
    VertexDeclaration* const other = device.GetVertexDeclaration(PositionAndColorLayout(16));
    EXPECT_EQ(first, second);
    EXPECT_NE(first, other);
    EXPECT_EQ(device.CountCalls("CreateVertexDeclaration"), 2u);
    EXPECT_TRUE(first->GetLayout() == PositionAndColorLayout(12));
}

TEST(DeviceResourcesTests, SurfaceRecordsComeBackEvenWhenThePlatformFails)
{
    RecordingGfxDevice device;
    device.knobs.failColorSurfaceCreation = true;
    RenderSurfaceHandle color = device.CreateRenderColorSurface(21, 64, 32, 4, 1, kTexDimCube, kRTFormatARGBHalf, 0x3);
    ASSERT_TRUE(color.IsValid());
    EXPECT_EQ(color.object->flags, 0x3 | kSurfaceCreateFailed);
    EXPECT_EQ(color.object->textureID, 21);
    EXPECT_EQ(color.object->width, 64);
    EXPECT_EQ(color.object->samples, 4);
    EXPECT_EQ(color.object->dimension, kTexDimCube);
    EXPECT_TRUE(color.object->colorSurface);

    RenderSurfaceHandle depth = device.CreateRenderDepthSurface(22, 64, 32, 1, kTexDim2D, kDepthFormat24, 0);
    ASSERT_TRUE(depth.IsValid());
    EXPECT_EQ(depth.object->flags, 0);
    EXPECT_EQ(depth.object->depth, 1);
    EXPECT_FALSE(depth.object->colorSurface);
    EXPECT_NE(static_cast<RecordingGfxDevice::Surface*>(depth.object)->platformObject, 0);

    device.DestroyRenderSurface(color);
    device.DestroyRenderSurface(depth);
}

TEST(DeviceResourcesTests, BackBufferRecordsAreCopiesOfTheBackendSize)
{
    RecordingGfxDevice device;
    RecordingGfxDevice::Surface color{};
    color.width = 320;
    color.colorSurface = true;
    color.platformObject = 55;
    RecordingGfxDevice::Surface depth{};
    depth.width = 320;
    device.SetBackBufferColorDepthSurface(&color, &depth);

    const auto* const stored = static_cast<RecordingGfxDevice::Surface*>(device.GetBackBufferColorSurface().object);
    ASSERT_NE(stored, nullptr);
    EXPECT_NE(stored, &color);
    EXPECT_EQ(stored->platformObject, 55);
    EXPECT_TRUE(stored->backBuffer);
    EXPECT_FALSE(color.backBuffer);
    EXPECT_TRUE(device.GetBackBufferDepthSurface().object->backBuffer);

    // A rebuilt display surface refreshes the same records.
    color.width = 640;
    device.SetBackBufferColorDepthSurface(&color, &depth);
    EXPECT_EQ(device.GetBackBufferColorSurface().object, stored);
    EXPECT_EQ(stored->width, 640);
}

TEST(DeviceResourcesTests, BuffersAreListedByKindWhileTheyLive)
{
    RecordingGfxDevice device;
    VertexBuffer* const vertices = device.CreateVertexBuffer();
    IndexBuffer* const indices = device.CreateIndexBuffer();
    EXPECT_EQ(device.GetBufferList(kGfxBufferTargetVertex).size(), 1u);
    EXPECT_EQ(device.GetBufferList(kGfxBufferTargetIndex).first()->GetOwner(), indices);

    RegisterGfxBuffer(device, *vertices); // again: still listed once
    EXPECT_EQ(device.GetBufferList(kGfxBufferTargetVertex).size(), 1u);

    device.DeleteBuffer(vertices);
    device.DeleteBuffer(indices);
    EXPECT_TRUE(device.GetBufferList(kGfxBufferTargetVertex).empty());
    EXPECT_TRUE(device.GetBufferList(kGfxBufferTargetIndex).empty());
}

TEST(DeviceResourcesTests, NativeTexturesAreRegisteredInTheDeviceTextureMap)
{
    RecordingGfxDevice device;
    int nativeA = 0;
    int nativeB = 0;
    device.RegisterNativeTexture(30, &nativeA, kTexDim2D); // no map yet: ignored
    CreateDeviceTextureMap();
    DeviceTextureMap& map = *GetDeviceTextureMap();
    EXPECT_EQ(map.Find(30), nullptr);

    device.RegisterNativeTexture(30, &nativeA, kTexDim2D);
    device.RegisterNativeTexture(30, &nativeB, kTexDim2D);
    EXPECT_EQ(map.Find(30), &nativeB);
    EXPECT_EQ(map.Size(), 1u);
    for (const TextureID reserved : {0, -1, -2})
        EXPECT_FALSE(map.Set(reserved, &nativeA));
    EXPECT_EQ(map.Find(-1), nullptr);

    device.UnregisterNativeTexture(30);
    EXPECT_EQ(map.Find(30), nullptr);
    EXPECT_FALSE(map.Erase(30));
    DestroyDeviceTextureMap();
}

TEST(DeviceResourcesTests, ReloadRunsTexturesShadersAndRenderTexturesInOrder)
{
    gReloadSteps.clear();
    SetDeviceResourceReloadHooks(DeviceResourceReloadHooks{[] { gReloadSteps.push_back("textures"); },
                                                           [] { gReloadSteps.push_back("render textures"); }});
    // The layers above let their device objects go first and rebuild last.
    const GfxDeviceCallbacks::Callback release = [] { gReloadSteps.push_back("release"); };
    const GfxDeviceCallbacks::Callback recreate = [] { gReloadSteps.push_back("recreate"); };
    GfxDeviceCallbacks::Get().releaseResources.Register(release);
    GfxDeviceCallbacks::Get().recreateResources.Register(recreate);
    LogCapture capture;
    ReloadDeviceResources(kReloadAll);
    EXPECT_EQ(gReloadSteps, (std::vector<std::string>{"release", "textures", "render textures", "recreate"}));
    EXPECT_NE(capture.Text().find("Cannot reload shaders on this platform"), std::string::npos);

    gReloadSteps.clear();
    ReloadDeviceResources(kReloadRenderTextures);
    EXPECT_EQ(gReloadSteps, (std::vector<std::string>{"release", "render textures", "recreate"}));
    GfxDeviceCallbacks::Get().releaseResources.Unregister(release);
    GfxDeviceCallbacks::Get().recreateResources.Unregister(recreate);
    SetDeviceResourceReloadHooks(DeviceResourceReloadHooks{});
}
