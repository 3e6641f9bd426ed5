#pragma once

#include <cstdint>

#include "Classes/Deroz/CVTextureCache.h"
#include "Platform/AVFoundation/Capture.h"

// What a captured frame delivers to the engine's camera texture record: the
// frame's texture handle and the record (opaque). The hook is installed by
// the camera texture's owner; without one frames go nowhere.
using CameraCaptureFrameReadyHook = void (*)(void* userData, uintptr_t texture);
void SetCameraCaptureFrameReadyHook(CameraCaptureFrameReadyHook hook);
void CameraCaptureFrameReady(void* userData, uintptr_t texture);

// Runs a capture session for one device at a requested size and frame rate
// and turns each frame into a texture. Main thread only.
class CameraCaptureController
{
public:
    CameraCaptureController() = default;
    ~CameraCaptureController() { stop(); }
    CameraCaptureController(const CameraCaptureController&) = delete;
    CameraCaptureController& operator=(const CameraCaptureController&) = delete;

    // False when camera access is denied or the device gives no input.
    bool initCapture(AVCaptureVideoDevice* device, int width, int height, float fps);
    AVCaptureSessionPreset pickPresetFromWidth(int width, int height) const;
    // Null when the device has no active format or no range.
    const AVFrameRateRange* pickFrameRateRange(float fps) const;
    void start();
    void pause();
    void stop();

    AVCaptureVideoDevice* captureDevice() const { return m_CaptureDevice; }
    AVCaptureSession* captureSession() const { return m_CaptureSession; }
    AVCaptureVideoDataOutput* captureOutput() const { return m_CaptureOutput; }
    uint64_t width() const { return m_Width; }
    uint64_t height() const { return m_Height; }
    // The engine's camera texture record, handed back with every frame.
    void* userData = nullptr;

private:
    static void DidOutputSampleBuffer(void* controller, CMSampleBuffer* sample);

    AVCaptureVideoDevice* m_CaptureDevice = nullptr;
    AVCaptureSession* m_CaptureSession = nullptr;
    AVCaptureDeviceInput* m_CaptureInput = nullptr;
    AVCaptureVideoDataOutput* m_CaptureOutput = nullptr;
    CMVideoSampling m_CMVideoSampling = {};
    uint64_t m_Width = 0;
    uint64_t m_Height = 0;
};
