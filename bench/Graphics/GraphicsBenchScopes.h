#pragma once

#include "Platform/GLContext/GLContext.h"
#include "Runtime/Graphics/Backends/GLES/GLCallLayerGLES.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Device/GraphicsCaps.h"

// The benchmarks of one program run in any order (interleaved repetitions),
// so each one sets the process-wide graphics state it needs for its own
// lifetime and gives back what it found.

// Makes a device the main device (null: none) and gives back the previous
// one and the capabilities as they were, so that a benchmark resetting the
// device layer leaves the other benchmarks' state alone.
class MainGfxDeviceScope
{
public:
    explicit MainGfxDeviceScope(GfxDevice* const device)
        : m_PreviousDevice(PeekGfxDevice()), m_PreviousCaps(GetGraphicsCaps())
    {
        SetGfxDevice(device);
    }
    ~MainGfxDeviceScope()
    {
        SetGfxDevice(m_PreviousDevice);
        GetGraphicsCaps() = m_PreviousCaps;
    }
    MainGfxDeviceScope(const MainGfxDeviceScope&) = delete;
    MainGfxDeviceScope& operator=(const MainGfxDeviceScope&) = delete;

private:
    GfxDevice* m_PreviousDevice;
    GraphicsCaps m_PreviousCaps;
};

// Gives back, when it ends, the GL context and call layer current when it began.
class CurrentGLContextRestore
{
public:
    CurrentGLContextRestore() : m_Previous(GetCurrentGLContext()), m_PreviousLayer(GetCurrentGLCallLayer()) {}
    ~CurrentGLContextRestore()
    {
        if (m_Previous != nullptr)
            MakeGLContextCurrent(m_Previous);
        else
            ClearCurrentGLContext();
        SetCurrentGLCallLayer(m_PreviousLayer);
    }
    CurrentGLContextRestore(const CurrentGLContextRestore&) = delete;
    CurrentGLContextRestore& operator=(const CurrentGLContextRestore&) = delete;

private:
    GLContext* m_Previous;
    GLCallLayerGLES* m_PreviousLayer;
};

// Makes a benchmark's context and call layer current for its lifetime.
class GLContextScope
{
public:
    GLContextScope(GLContext* const context, GLCallLayerGLES* const callLayer)
    {
        MakeGLContextCurrent(context);
        SetCurrentGLCallLayer(callLayer);
    }
    GLContextScope(const GLContextScope&) = delete;
    GLContextScope& operator=(const GLContextScope&) = delete;

private:
    CurrentGLContextRestore m_Restore;
};
