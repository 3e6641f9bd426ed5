#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "Runtime/Core/Buffers/StreamBuffer.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Device/Threaded/GfxCommandWriter.h"
#include "Runtime/Graphics/Device/Threaded/GfxDeviceWorker.h"
#include "Support/RecordingGfxDevice.h"

// The client's 8 MiB ring, and a worker whose backend is a recording device
// (registered as the GL backend) running on a render thread.
class ThreadedDeviceFixture : public ::testing::Test
{
protected:
    static constexpr int32_t kRingSize = 8 * 1024 * 1024;

    void SetUp() override
    {
        ResetGfxDeviceForTests();
        RegisterGfxBackendFactory(kGfxBackendGL, &CreateRecordingBackend);
    }

    void TearDown() override
    {
        StopWorker();
        ResetGfxDeviceForTests();
        RegisterGfxBackendFactory(kGfxBackendGL, nullptr);
    }

    void StartWorker(const bool startThread = true)
    {
        worker = std::make_unique<GfxDeviceWorker>(4, &ring);
        backend = static_cast<RecordingGfxDevice*>(worker->Startup(kGfxRendererOpenGLES3x, startThread, 0));
        ASSERT_NE(backend, nullptr);
    }

    // Writes a synchronous command and waits until the render thread ran it.
    template <GfxCommand command, class... Arguments>
    void WriteAndWait(const Arguments&... arguments)
    {
        static_assert((GfxCommandTraits<command>::kFlags & kGfxCommandSync) != 0, "a synchronous command");
        GfxCommandWriter::Write<command>(ring, arguments...);
        worker->WaitForSignal();
    }

    // Everything written so far has run; the backend's log may be read.
    void Sync() { WriteAndWait<kGfxCommandFinishRendering>(); }

    void StopWorker()
    {
        if (worker != nullptr && worker->IsThreaded())
            WriteAndWait<kGfxCommandQuit>();
        worker.reset();
        backend = nullptr;
    }

    static GfxDevice* CreateRecordingBackend(const GfxDeviceRenderer renderer)
    {
        return NewWithLabel<RecordingGfxDevice>(MemoryLabel::GfxDevice, renderer);
    }

    StreamBuffer ring{StreamBuffer::kModeThreaded, kRingSize};
    std::unique_ptr<GfxDeviceWorker> worker;
    RecordingGfxDevice* backend = nullptr;
};
