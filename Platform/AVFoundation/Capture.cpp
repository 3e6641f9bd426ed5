/*
 * Models camera capture as a chain: a session holds one input, which holds a device, and one
 * output, which hands frames to a delegate. The session and the input retain what they hold and
 * release it on destruction, while the delegate's target stays a plain pointer. A frame travels
 * from captureFrame through deliver to the delegate within the same call.
 */
#include "Platform/AVFoundation/Capture.h"

#include "Runtime/Core/Memory/MemoryManager.h"

CMTime AVFrameRateRange::minFrameDuration() const
{
    // The highest rate gives the shortest frame: 30 frames per second become 1/30 s.
    return CMTimeMake(1, static_cast<int32_t>(maxFrameRate));
}

CMTime AVFrameRateRange::maxFrameDuration() const
{
    return CMTimeMake(1, static_cast<int32_t>(minFrameRate));
}

void AVCaptureVideoDevice::addFrameRateRange(const float minRate, const float maxRate)
{
    // A ninth range is dropped silently.
    if (m_RangeCount < kMaxRanges)
        m_Ranges[m_RangeCount++] = AVFrameRateRange{minRate, maxRate};
}

AVCaptureDeviceInput* AVCaptureDeviceInput::deviceInputWithDevice(AVCaptureVideoDevice* const device)
{
    if (device == nullptr || !device->makesInput)
        return nullptr;
    return NewWithLabel<AVCaptureDeviceInput>(MemoryLabel::Audio, device);
}

AVCaptureDeviceInput::AVCaptureDeviceInput(AVCaptureVideoDevice* const device) : m_Device(device)
{
    Retain(device);
}

AVCaptureDeviceInput::~AVCaptureDeviceInput()
{
    Release(m_Device);
}

void AVCaptureVideoDataOutput::setSampleBufferDelegate(const AVSampleBufferDelegate delegate, void* const target)
{
    m_Delegate = delegate;
    m_Target = target;
}

void AVCaptureVideoDataOutput::deliver(CMSampleBuffer* const sample) const
{
    if (m_Delegate != nullptr)
        m_Delegate(m_Target, sample);
}

AVCaptureSession::~AVCaptureSession()
{
    Release(m_Input);
    Release(m_Output);
}

void AVCaptureSession::addInput(AVCaptureDeviceInput* const input)
{
    // Retain comes first, so that adding the input already held cannot destroy it between the two
    // calls.
    Retain(input);
    Release(m_Input);
    m_Input = input;
}

void AVCaptureSession::addOutput(AVCaptureVideoDataOutput* const output)
{
    Retain(output);
    Release(m_Output);
    m_Output = output;
}

void AVCaptureSession::removeInput(AVCaptureDeviceInput* const input)
{
    // An input other than the held one is ignored, which keeps its count balanced.
    if (input == m_Input)
    {
        Release(m_Input);
        m_Input = nullptr;
    }
}

void AVCaptureSession::removeOutput(AVCaptureVideoDataOutput* const output)
{
    if (output == m_Output)
    {
        Release(m_Output);
        m_Output = nullptr;
    }
}

bool AVCaptureSession::canSetSessionPreset(const AVCaptureSessionPreset preset) const
{
    if (preset == AVCaptureSessionPresetHigh)
        return true;
    // 1280x720 is 3, so it tests bit 8 of the mask.
    return m_Input != nullptr && (m_Input->device()->supportedPresets & (1U << preset)) != 0;
}

void AVCaptureSession::captureFrame(CMSampleBuffer* const sample) const
{
    if (m_Running && m_Output != nullptr)
        m_Output->deliver(sample);
}
