/*
 * Drives device creation through CreateGfxDevice, CreateClientGfxDevice and
 * CreateBackendGfxDevice, then checks which global pointers are left behind. A test using
 * CreateGfxDevice first writes an API number to s_RenderingAPI, as creation reads its choice from
 * there. The main device, the backend device and the texture map are global state, so the tests
 * rest on the shared fixture and on ResetGfxDeviceForTests to begin without a device.
 * s_RequestedRenderers shows which renderers were asked for along the way.
 */
#include <gtest/gtest.h>

#include <thread>

#include "Runtime/Core/System/SystemInfo.h"
#include "Runtime/Core/Utilities/EngineCallbackRegistry.h"
#include "Runtime/Graphics/Device/DeviceTestSupport.h"
#include "Runtime/Graphics/Device/DeviceTextureMap.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Device/GraphicsCaps.h"
#include "Support/LogCapture.h"

namespace
{
// Shared by the two plain-function callbacks, which have no other way to reach the test. It
// outlives a test, so the test clears it before use.
std::vector<std::string> gCreationSteps;

void RecordBeforeCreation()
{
    gCreationSteps.push_back("before");
}

void RecordRenderTargetSetup()
{
    // The text depends on what exists at the moment of the call, so the test proves that the
    // device and its texture map were in place before target setup ran.
    gCreationSteps.push_back(IsGfxDeviceAvailable() && GetDeviceTextureMap() != nullptr ? "targets with device"
                                                                                        : "targets without device");
}

// Asks the ownership question from a new thread. The join must come before the return, since the
// lambda writes to a local by reference.
bool OwnsBackendOnOtherThread()
{
    bool owns = false;
    std::thread thread([&owns] { owns = OwnsBackendGfxDevice(); });
    thread.join();
    return owns;
}
} // namespace

using GfxDeviceCreationTests = GfxDeviceTestFixture;

TEST_F(GfxDeviceCreationTests, RenderingAPIsWithoutADeviceGiveNullAndStoreNothing)
{
    // The GL backend is registered; Metal's stand-in is not, so API 4 fails too.
    for (const int api : {0, 1, 5, -1, 4})
    {
        SCOPED_TRACE(api);
        s_RenderingAPI = api;
        EXPECT_EQ(CreateGfxDevice(0), nullptr);
        EXPECT_FALSE(IsGfxDeviceAvailable());
        EXPECT_EQ(PeekGfxDevice(), nullptr);
        EXPECT_EQ(GetDeviceTextureMap(), nullptr);
    }
    EXPECT_TRUE(s_RequestedRenderers.empty());
}

TEST_F(GfxDeviceCreationTests, OpenGLESAPIsCreateTheDirectBackendAsTheMainDevice)
{
    struct Case
    {
        int api;
        GfxDeviceRenderer renderer;
    };
    for (const Case& test : {Case{3, kGfxRendererOpenGLES3x}, Case{2, kGfxRendererOpenGLES20}})
    {
        SCOPED_TRACE(test.api);
        // Without the reset, the second case would meet the device of the first. The list of
        // requested renderers survives it, as the check after the loop expects both entries.
        ResetGfxDeviceForTests();
        s_RenderingAPI = test.api;
        GfxDevice* const device = CreateGfxDevice(0);
        ASSERT_NE(device, nullptr);
        EXPECT_EQ(device->GetRenderer(), test.renderer);
        EXPECT_EQ(&GetGfxDevice(), device);
        // No separate backend was set, so the backend getter answers with the main device.
        EXPECT_EQ(&GetBackendGfxDevice(), device);
        EXPECT_TRUE(IsGfxDeviceAvailable());
        EXPECT_EQ(GetGfxThreadingMode(), 0);
        EXPECT_NE(GetDeviceTextureMap(), nullptr);
    }
    EXPECT_EQ(s_RequestedRenderers, (std::vector<GfxDeviceRenderer>{kGfxRendererOpenGLES3x, kGfxRendererOpenGLES20}));
}

TEST_F(GfxDeviceCreationTests, CreationRunsTheEngineStepsAroundTheBackendInOrder)
{
    gCreationSteps.clear();
    EngineCallbackRegistry::Get().beforeGfxDeviceCreation.Register(&RecordBeforeCreation);
    SetGfxRenderTargetSetup(&RecordRenderTargetSetup);
    GetGraphicsCaps().shaderLevel = 30;
    GetGraphicsCaps().supportsRenderTextures = true;
    GetGraphicsCaps().supportsRenderTextureFormat[kRTFormatDepth] = 1;
    GetGraphicsCaps().hasDepthTextures = true;
    GetGraphicsCaps().hasStencil = true;
    // Set to true beforehand so that the false expected below can come only from creation.
    GetGraphicsCaps().hasDeferredShading = true;
    s_RenderingAPI = kRenderingAPIOpenGLES3;

    ASSERT_NE(CreateGfxDevice(0), nullptr);
    EngineCallbackRegistry::Get().beforeGfxDeviceCreation.Unregister(&RecordBeforeCreation);
    SetGfxRenderTargetSetup(nullptr);

    EXPECT_EQ(gCreationSteps, (std::vector<std::string>{"before", "targets with device"}));
    // The expected value depends on the machine: 300 MB gives false, 450 MB gives true, and a size
    // reported as 0 also gives true.
    EXPECT_EQ(GetGraphicsCaps().hasPrePassRenderLoop, GetPhysicalMemoryMB() == 0 || GetPhysicalMemoryMB() >= 450);
    EXPECT_FALSE(GetGraphicsCaps().hasDeferredShading);
}

TEST_F(GfxDeviceCreationTests, DontSetMainDeviceLeavesTheMainPointerEmpty)
{
    s_RenderingAPI = kRenderingAPIOpenGLES3;
    GfxDevice* const device = CreateGfxDevice(kGfxCreateDontSetMainDevice);
    ASSERT_NE(device, nullptr);
    EXPECT_FALSE(IsGfxDeviceAvailable());
    // The main pointer does not hold this device, so the test has to free it.
    DeleteWithLabel(device, MemoryLabel::GfxDevice);
}

TEST_F(GfxDeviceCreationTests, AClientWithoutARegisteredClientFactoryGivesNull)
{
    LogCapture capture;
    EXPECT_EQ(CreateClientGfxDevice(kGfxRendererMetal, kGfxCreateThreaded), nullptr);
    EXPECT_NE(capture.Text().find("GfxDevice: creating device client; threaded=1\n"), std::string::npos);
    EXPECT_TRUE(s_RequestedRenderers.empty());
}

TEST_F(GfxDeviceCreationTests, BackendOwnershipIsARecordOfTheClaimingThread)
{
    // While no backend is set, the question is answered with true on whichever thread asks.
    EXPECT_TRUE(OwnsBackendGfxDevice());
    EXPECT_TRUE(OwnsBackendOnOtherThread());
    DestroyBackendGfxDevice(); // nothing set: nothing happens

    s_RenderingAPI = kRenderingAPIOpenGLES3;
    GfxDevice* const main = CreateGfxDevice(0);
    GfxDevice* const backend = CreateBackendGfxDevice(kGfxRendererOpenGLES3x);
    SetBackendGfxDevice(backend);
    EXPECT_EQ(&GetBackendGfxDevice(), backend);
    EXPECT_EQ(&GetGfxDevice(), main);
    EXPECT_TRUE(OwnsBackendGfxDevice());
    EXPECT_FALSE(OwnsBackendOnOtherThread());

    // A claim moves ownership to the calling thread. That thread has ended by the next line, yet
    // the record still names it, so this thread is no longer the owner.
    std::thread([] { ClaimBackendGfxDevice(); }).join();
    EXPECT_FALSE(OwnsBackendGfxDevice());

    DestroyBackendGfxDevice();
    // Destroying the backend also clears the ownership record, and the getter falls back to the
    // main device.
    EXPECT_TRUE(OwnsBackendGfxDevice());
    EXPECT_EQ(&GetBackendGfxDevice(), main);
}

TEST_F(GfxDeviceCreationTests, IdentifiersStartAfterTheReservedRange)
{
    s_RenderingAPI = kRenderingAPIOpenGLES3;
    GfxDevice& device = *CreateGfxDevice(0);
    // Textures and compute buffers count separately: two texture IDs were handed out, and the
    // first compute buffer still gets 1.
    EXPECT_EQ(device.CreateTextureID(), 11);
    EXPECT_EQ(device.CreateTextureID(), 12);
    EXPECT_EQ(device.CreateComputeBufferID(), 1);
}
