/*
 * Builds a capture session from a device, its input and a BGRA frame output, and passes each frame
 * on as a texture. initCapture() sets everything up but leaves the session idle until start();
 * pause() halts it and keeps it, while stop() takes it apart. Each sample buffer reaches
 * DidOutputSampleBuffer(), which samples it into a texture, records its size and calls the hook.
 * That hook is shared by all controllers, so userData tells the receiver whose frame it is.
 */
#include "Classes/Video/CameraCapture.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "Platform/CoreVideo/CoreVideo.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Platform/PlatformAccessors.h"

namespace
{
CameraCaptureFrameReadyHook gFrameReadyHook = nullptr;

struct PresetEntry
{
    int width;
    AVCaptureSessionPreset preset;
};
constexpr PresetEntry kPresets[] = {
    {352, AVCaptureSessionPreset352x288},
    {640, AVCaptureSessionPreset640x480},
    {1280, AVCaptureSessionPreset1280x720},
    {1920, AVCaptureSessionPreset1920x1080},
};
} // namespace

void SetCameraCaptureFrameReadyHook(const CameraCaptureFrameReadyHook hook)
{
    gFrameReadyHook = hook;
}

void CameraCaptureFrameReady(void* const userData, const uintptr_t texture)
{
    if (gFrameReadyHook != nullptr)
        gFrameReadyHook(userData, texture);
}

bool CameraCaptureController::initCapture(AVCaptureVideoDevice* const device, const int width, const int height,
                                          const float fps)
{
    // Tested before stop(), so a refused request leaves a capture that is already set up as it
    // was.
    if (GetAVCapturePermission(1) == 2)
        return false;
    stop();
    // The controller keeps its own reference to the device until stop() gives it back.
    AVObject::Retain(device);
    m_CaptureDevice = device;
    m_CaptureInput = AVCaptureDeviceInput::deviceInputWithDevice(device);
    m_CaptureOutput = NewWithLabel<AVCaptureVideoDataOutput>(MemoryLabel::Audio);
    // Either object may be missing here; stop() releases the other one and the device and leaves
    // all the pointers null.
    if (m_CaptureInput == nullptr || m_CaptureOutput == nullptr)
    {
        stop();
        return false;
    }
    m_CaptureOutput->alwaysDiscardsLateVideoFrames = true;

    // If the lock is not granted, the frame rate is left as it is and the setup goes on.
    if (device->lockForConfiguration())
    {
        // The requested rate only selects a range; the device then gets that range's own
        // durations. Without a range the output is limited instead, with the fraction dropped:
        // 29.97 becomes 1/29 s.
        if (const AVFrameRateRange* const range = pickFrameRateRange(fps))
        {
            if (device->respondsToActiveFrameDurations)
            {
                device->activeVideoMinFrameDuration = range->minFrameDuration();
                device->activeVideoMaxFrameDuration = range->maxFrameDuration();
            }
        }
        else
            m_CaptureOutput->minFrameDuration = CMTimeMake(1, static_cast<int32_t>(fps));
        device->unlockForConfiguration();
    }

    m_CaptureOutput->setSampleBufferDelegate(&CameraCaptureController::DidOutputSampleBuffer, this);
    m_CaptureOutput->pixelFormat = kCVPixelFormatType_32BGRA;

    m_CaptureSession = NewWithLabel<AVCaptureSession>(MemoryLabel::Audio);
    m_CaptureSession->addInput(m_CaptureInput);
    m_CaptureSession->addOutput(m_CaptureOutput);
    // Must follow the creation of the session, which is asked whether it accepts each preset;
    // without one the choice falls to the High preset.
    m_CaptureSession->sessionPreset = pickPresetFromWidth(width, height);

    VideoSamplingInit(&m_CMVideoSampling);
    // The size reads 0 x 0 until the first frame arrives.
    m_Width = 0;
    m_Height = 0;
    return true;
}

AVCaptureSessionPreset CameraCaptureController::pickPresetFromWidth(const int width, int) const
{
    // Far enough from ordinary widths that the first usable preset wins. For 800 the distances are
    // 448, 160, 480 and 1120, so 640 is chosen. The comparison is strict, so on a tie the narrower
    // preset stays: 960 also gives 640.
    int best = -10000;
    const PresetEntry* chosen = nullptr;
    for (const PresetEntry& entry : kPresets)
    {
        const bool usable = m_CaptureSession != nullptr && m_CaptureSession->canSetSessionPreset(entry.preset);
        if (std::abs(width - entry.width) < std::abs(width - best) && usable)
        {
            best = entry.width;
            chosen = &entry;
        }
    }
    if (chosen == nullptr)
    {
        std::printf("Cannot pick capture preset\n");
        return AVCaptureSessionPresetHigh;
    }
    return chosen->preset;
}

const AVFrameRateRange* CameraCaptureController::pickFrameRateRange(const float fps) const
{
    const AVFrameRateRange* chosen = nullptr;
    if (m_CaptureDevice != nullptr && m_CaptureDevice->respondsToActiveFormat)
    {
        float bestDistance = std::numeric_limits<float>::infinity();
        for (int i = 0; i < m_CaptureDevice->frameRateRangeCount(); ++i)
        {
            const AVFrameRateRange& range = m_CaptureDevice->frameRateRange(i);
            // The nearest rate to fps within the range. For 60 against ranges 2-30 and 30-60 the
            // distances are 30 and 0, so the second wins; of equal distances the first range
            // stays.
            const float clamped =
                fps > range.maxFrameRate ? range.maxFrameRate : (fps <= range.minFrameRate ? range.minFrameRate : fps);
            const float distance = std::fabs(fps - clamped);
            if (distance < bestDistance)
            {
                bestDistance = distance;
                chosen = &range;
            }
        }
    }
    if (chosen == nullptr)
        std::printf("Cannot pick frame rate range\n");
    return chosen;
}

void CameraCaptureController::start()
{
    if (m_CaptureSession != nullptr)
        m_CaptureSession->startRunning();
}

void CameraCaptureController::pause()
{
    if (m_CaptureSession != nullptr)
        m_CaptureSession->stopRunning();
}

void CameraCaptureController::stop()
{
    // Runs on a controller with nothing set up as well, as initCapture() calls it first. The
    // session is halted and detached before its input and output are released.
    if (m_CaptureSession != nullptr)
    {
        m_CaptureSession->stopRunning();
        m_CaptureSession->removeInput(m_CaptureInput);
        m_CaptureSession->removeOutput(m_CaptureOutput);
    }
    AVObject::Release(m_CaptureSession);
    AVObject::Release(m_CaptureInput);
    AVObject::Release(m_CaptureOutput);
    AVObject::Release(m_CaptureDevice);
    m_CaptureSession = nullptr;
    m_CaptureInput = nullptr;
    m_CaptureOutput = nullptr;
    m_CaptureDevice = nullptr;
    VideoSamplingRelease(&m_CMVideoSampling);
}

void CameraCaptureController::DidOutputSampleBuffer(void* const object, CMSampleBuffer* const sample)
{
    CameraCaptureController* const self = static_cast<CameraCaptureController*>(object);
    int width = 0;
    int height = 0;
    const uintptr_t texture = VideoSamplingTakeFrame(&self->m_CMVideoSampling, sample, &width, &height);
    // Stored before the hook runs, so a receiver that asks for width() and height() gets this
    // frame's size.
    self->m_Width = static_cast<uint64_t>(width);
    self->m_Height = static_cast<uint64_t>(height);
    CameraCaptureFrameReady(self->userData, texture);
}
