/*
 * Drives a capture controller on a device whose presets, frame-rate ranges, lockability and input
 * the tests set by hand. A test configures the device, calls initCapture() and reads the outcome
 * back from the session, the output and the device. Frames go in through the session's
 * captureFrame() and come out of the frame-ready hook, which stores them in gFrames. The hook, the
 * camera authorization and the master GL context are shared by the whole process, so the fixture
 * sets them before each test and puts them back afterwards.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/Deroz/DisplayGlueGLES.h"
#include "Classes/Deroz/DisplayManager.h"
#include "Classes/Video/CameraCapture.h"
#include "Platform/AVFoundation/CaptureDevice.h"
#include "Platform/CoreVideo/CoreVideo.h"
#include "Platform/GLContext/GLContext.h"
#include "Runtime/Core/Memory/MemoryManager.h"

namespace
{
struct DeliveredFrame
{
    void* userData;
    uintptr_t texture;
};
std::vector<DeliveredFrame> gFrames;

// A capture controller over a GL context the texture cache uses, camera
// access granted.
class CameraCaptureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(InitializeGLDisplay());
        m_Context = CreateGLContext(GLContextParams{}, nullptr);
        ASSERT_NE(m_Context, nullptr);
        MakeGLContextCurrent(m_Context);
        SetGLESMasterContext(m_Context, 3);
        AVCaptureDevice::SetAuthorizationStatus(AVMediaType::Video, AVAuthorizationStatus::Authorized);
        m_Device = NewWithLabel<AVCaptureVideoDevice>(MemoryLabel::Default);
        // Both ranges start at 2, so rates from 2 to 30 lie in two ranges at once; the frame-rate
        // test relies on this overlap.
        m_Device->addFrameRateRange(2, 30);
        m_Device->addFrameRateRange(2, 60);
        gFrames.clear();
        SetCameraCaptureFrameReadyHook(
            [](void* userData, uintptr_t texture) {
                gFrames.push_back({userData, texture});
            });
    }
    void TearDown() override
    {
        // The controller holds a reference to the device while capturing, so it is stopped before
        // the fixture releases its own. GL goes last because delivered frames become textures on
        // that context.
        m_Controller.stop();
        AVObject::Release(m_Device);
        SetCameraCaptureFrameReadyHook(nullptr);
        AVCaptureDevice::SetAuthorizationStatus(AVMediaType::Video, AVAuthorizationStatus::NotDetermined);
        DisplayManager::Destroy();
        SetGLESMasterContext(nullptr, 0);
        DestroyGLContext(m_Context);
    }

    GLContext* m_Context = nullptr;
    AVCaptureVideoDevice* m_Device = nullptr;
    CameraCaptureController m_Controller;
};

TEST_F(CameraCaptureTest, ThePresetNearestTheWidthWinsAndTiesKeepTheSmaller)
{
    struct Case
    {
        int width;
        uint32_t presets;
        AVCaptureSessionPreset expected;
    };
    // The mask has one bit per preset, at the preset's enum value. For width 1000, 1280 is 280
    // away and 640 is 360 away, so 1280x720 wins; for 960 both are 320 away and the smaller stays.
    const Case cases[] = {
        {1000, 0x1F, AVCaptureSessionPreset1280x720},
        {960, 0x1F, AVCaptureSessionPreset640x480},
        {4000, 0x1F, AVCaptureSessionPreset1920x1080},
        {1000, 1U << AVCaptureSessionPreset352x288, AVCaptureSessionPreset352x288},
    };
    for (const Case& c : cases)
    {
        m_Device->supportedPresets = c.presets;
        // Repeated on one controller with no stop() in between: the session read next must carry
        // the new preset, not the previous round's.
        ASSERT_TRUE(m_Controller.initCapture(m_Device, c.width, 0, 30.0F));
        EXPECT_EQ(m_Controller.captureSession()->sessionPreset, c.expected) << c.width;
    }

    // None usable: reported, High used.
    m_Device->supportedPresets = 0;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(m_Controller.initCapture(m_Device, 640, 480, 30.0F));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Cannot pick capture preset\n");
    EXPECT_EQ(m_Controller.captureSession()->sessionPreset, AVCaptureSessionPresetHigh);
}

TEST_F(CameraCaptureTest, TheFrameRateRangeNearestTheRequestSetsTheDeviceDurations)
{
    ASSERT_TRUE(m_Controller.initCapture(m_Device, 640, 480, 60.0F));
    // A duration is the inverse of a rate: the range's top rate of 60 gives the shortest duration,
    // its bottom rate of 2 the longest.
    EXPECT_EQ(m_Device->activeVideoMinFrameDuration.timescale, 60);
    EXPECT_EQ(m_Device->activeVideoMaxFrameDuration.timescale, 2);
    EXPECT_FALSE(m_Device->isLocked());
    EXPECT_TRUE(m_Controller.captureOutput()->alwaysDiscardsLateVideoFrames);
    EXPECT_EQ(m_Controller.captureOutput()->pixelFormat, kCVPixelFormatType_32BGRA);

    // 24 lies in both: the first range holds it.
    ASSERT_NE(m_Controller.pickFrameRateRange(24.0F), nullptr);
    EXPECT_EQ(m_Controller.pickFrameRateRange(24.0F)->maxFrameRate, 30.0F);
    ASSERT_TRUE(m_Controller.initCapture(m_Device, 640, 480, 24.0F));
    // The top rate of the chosen range is applied, not the request: asking for 24 gives 30.
    EXPECT_EQ(m_Device->activeVideoMinFrameDuration.timescale, 30);

    // Without ranges the output is limited instead.
    AVCaptureVideoDevice* const bare = NewWithLabel<AVCaptureVideoDevice>(MemoryLabel::Default);
    testing::internal::CaptureStdout();
    ASSERT_TRUE(m_Controller.initCapture(bare, 640, 480, 29.97F));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Cannot pick frame rate range\n");
    // 29.97 is cut to the whole number 29, not rounded to 30.
    EXPECT_EQ(m_Controller.captureOutput()->minFrameDuration.timescale, 29);
    m_Controller.stop();
    AVObject::Release(bare);
}

TEST_F(CameraCaptureTest, AnUnlockableDeviceKeepsItsRatesAndTheSessionIsStillBuilt)
{
    m_Device->lockable = false;
    // Read beforehand, so the check does not depend on which duration a new device starts with.
    const CMTime before = m_Device->activeVideoMinFrameDuration;
    ASSERT_TRUE(m_Controller.initCapture(m_Device, 1280, 720, 60.0F));
    EXPECT_EQ(m_Device->activeVideoMinFrameDuration.timescale, before.timescale);
    ASSERT_NE(m_Controller.captureSession(), nullptr);
    EXPECT_EQ(m_Controller.captureSession()->sessionPreset, AVCaptureSessionPreset1280x720);
}

TEST_F(CameraCaptureTest, DeniedAccessOrNoInputRunsNothing)
{
    AVCaptureDevice::SetAuthorizationStatus(AVMediaType::Video, AVAuthorizationStatus::Denied);
    EXPECT_FALSE(m_Controller.initCapture(m_Device, 640, 480, 30.0F));
    EXPECT_EQ(m_Controller.captureSession(), nullptr);

    // Access is granted again so that the second failure can come only from the missing input.
    AVCaptureDevice::SetAuthorizationStatus(AVMediaType::Video, AVAuthorizationStatus::Authorized);
    m_Device->makesInput = false;
    EXPECT_FALSE(m_Controller.initCapture(m_Device, 640, 480, 30.0F));
    EXPECT_EQ(m_Controller.captureSession(), nullptr);
    // A failed start leaves no reference behind: only the fixture's own remains.
    EXPECT_EQ(m_Device->referenceCount(), 1);
}

TEST_F(CameraCaptureTest, EachRunningFrameReachesTheEngineWithItsTextureAndRecord)
{
    int record = 0;
    ASSERT_TRUE(m_Controller.initCapture(m_Device, 640, 480, 30.0F));
    m_Controller.userData = &record;
    CVPixelBuffer* const image = CreateVideoPixelBuffer(8, 6);
    CMSampleBuffer* const sample = NewWithLabel<CMSampleBuffer>(MemoryLabel::Default, image, 0.0);
    // The sample keeps the image alive from here on; the frames below still read its 8 x 6 size.
    CVObject::Release(image);

    m_Controller.captureSession()->captureFrame(sample); // not running yet
    EXPECT_TRUE(gFrames.empty());
    m_Controller.start();
    m_Controller.captureSession()->captureFrame(sample);
    m_Controller.captureSession()->captureFrame(sample);
    ASSERT_EQ(gFrames.size(), 2U);
    EXPECT_EQ(gFrames[1].userData, &record);
    EXPECT_NE(gFrames[1].texture, 0U);
    EXPECT_EQ(m_Controller.width(), 8U);
    EXPECT_EQ(m_Controller.height(), 6U);

    m_Controller.pause();
    m_Controller.captureSession()->captureFrame(sample);
    // The session still exists while paused, but the frame just captured is not passed on, so the
    // count stays at 2.
    EXPECT_EQ(gFrames.size(), 2U);
    m_Controller.stop();
    EXPECT_EQ(m_Controller.captureSession(), nullptr);
    EXPECT_EQ(m_Device->referenceCount(), 1);
    CVObject::Release(sample);
}
} // namespace
