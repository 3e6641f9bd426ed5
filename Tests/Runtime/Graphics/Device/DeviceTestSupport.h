#pragma once

#include <gtest/gtest.h>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Support/RecordingGfxDevice.h"

// A process in which no device was created yet, with the recording device
// registered as the GL backend and the rendering API chosen by the test.
class GfxDeviceTestFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetGfxDeviceForTests();
        s_RenderingAPI = kRenderingAPINone;
        s_RequestedRenderers.clear();
        RegisterGfxBackendFactory(kGfxBackendGL, &CreateRecordingBackend);
        RegisterGfxBackendFactory(kGfxBackendMetal, nullptr);
        SetSelectedRenderingAPIQuery([] { return s_RenderingAPI; });
    }

    void TearDown() override
    {
        ResetGfxDeviceForTests();
        RegisterGfxBackendFactory(kGfxBackendGL, nullptr);
        SetSelectedRenderingAPIQuery(nullptr);
    }

    static GfxDevice* CreateRecordingBackend(const GfxDeviceRenderer renderer)
    {
        s_RequestedRenderers.push_back(renderer);
        return NewWithLabel<RecordingGfxDevice>(MemoryLabel::GfxDevice, renderer);
    }

    static inline int s_RenderingAPI = kRenderingAPINone;
    static inline std::vector<GfxDeviceRenderer> s_RequestedRenderers;
};
