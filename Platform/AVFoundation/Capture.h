#pragma once

#include <cstdint>

#include "Platform/AVFoundation/Media.h"

class CMSampleBuffer;

// A stand-in for camera capture: a capture device with the session presets
// it supports and its active format's frame-rate ranges, its input, a video
// data output and a session. Frames reach the output's delegate only when a
// test delivers them to a running session. Objects are reference counted
// (AVObject). Main thread only.

enum AVCaptureSessionPreset
{
    AVCaptureSessionPresetHigh = 0,
    AVCaptureSessionPreset352x288 = 1,
    AVCaptureSessionPreset640x480 = 2,
    AVCaptureSessionPreset1280x720 = 3,
    AVCaptureSessionPreset1920x1080 = 4,
};

struct AVFrameRateRange
{
    float minFrameRate;
    float maxFrameRate;
    // 1 / max and 1 / min.
    CMTime minFrameDuration() const;
    CMTime maxFrameDuration() const;
};

class AVCaptureVideoDevice : public AVObject
{
public:
    static constexpr int kMaxRanges = 8;
    AVCaptureVideoDevice() = default;

    // Configuration (tests): presets as a mask of 1 << preset.
    uint32_t supportedPresets = 0x1F;
    bool lockable = true;
    bool makesInput = true;
    bool respondsToActiveFormat = true;
    bool respondsToActiveFrameDurations = true;
    void addFrameRateRange(float minRate, float maxRate);

    int frameRateRangeCount() const { return m_RangeCount; }
    const AVFrameRateRange& frameRateRange(int index) const { return m_Ranges[index]; }
    bool lockForConfiguration() { return lockable && ++m_Locks > 0; }
    void unlockForConfiguration() { --m_Locks; }
    bool isLocked() const { return m_Locks > 0; }
    CMTime activeVideoMinFrameDuration = CMTime{1, 30, kCMTimeFlags_Valid, 0};
    CMTime activeVideoMaxFrameDuration = CMTime{1, 2, kCMTimeFlags_Valid, 0};

private:
    AVFrameRateRange m_Ranges[kMaxRanges] = {};
    int m_RangeCount = 0;
    int m_Locks = 0;
};

class AVCaptureDeviceInput : public AVObject
{
public:
    // Null when the device gives no input.
    static AVCaptureDeviceInput* deviceInputWithDevice(AVCaptureVideoDevice* device);
    explicit AVCaptureDeviceInput(AVCaptureVideoDevice* device);
    ~AVCaptureDeviceInput() override;
    AVCaptureVideoDevice* device() const { return m_Device; }

private:
    AVCaptureVideoDevice* m_Device;
};

using AVSampleBufferDelegate = void (*)(void* target, CMSampleBuffer* sample);

class AVCaptureVideoDataOutput : public AVObject
{
public:
    bool alwaysDiscardsLateVideoFrames = false;
    CMTime minFrameDuration = CMTime{0, 0, 0, 0};
    uint32_t pixelFormat = 0;
    // Delivered on the main queue.
    void setSampleBufferDelegate(AVSampleBufferDelegate delegate, void* target);
    void deliver(CMSampleBuffer* sample) const;

private:
    AVSampleBufferDelegate m_Delegate = nullptr;
    void* m_Target = nullptr;
};

class AVCaptureSession : public AVObject
{
public:
    ~AVCaptureSession() override;
    void addInput(AVCaptureDeviceInput* input);
    void addOutput(AVCaptureVideoDataOutput* output);
    void removeInput(AVCaptureDeviceInput* input);
    void removeOutput(AVCaptureVideoDataOutput* output);
    AVCaptureDeviceInput* input() const { return m_Input; }
    AVCaptureVideoDataOutput* output() const { return m_Output; }
    // Whether the input's device supports the preset (High always).
    bool canSetSessionPreset(AVCaptureSessionPreset preset) const;
    AVCaptureSessionPreset sessionPreset = AVCaptureSessionPresetHigh;
    void startRunning() { m_Running = true; }
    void stopRunning() { m_Running = false; }
    bool isRunning() const { return m_Running; }
    // Tests: a captured frame, handed to the output when running.
    void captureFrame(CMSampleBuffer* sample) const;

private:
    AVCaptureDeviceInput* m_Input = nullptr;
    AVCaptureVideoDataOutput* m_Output = nullptr;
    bool m_Running = false;
};
