#pragma once

#include <cstdint>

class GpuProgramParamLayout;

// The program types of shader variants. 1 and 9 to 22 belong to APIs this
// engine has no backend for.
enum ShaderGpuProgramType : int32_t
{
    kShaderGpuProgramUnknown = 0,
    kShaderGpuProgramGLES31AEP = 2,
    kShaderGpuProgramGLES31 = 3,
    kShaderGpuProgramGLES3 = 4,
    kShaderGpuProgramGLES = 5,
    kShaderGpuProgramGLCore32 = 6,
    kShaderGpuProgramGLCore41 = 7,
    kShaderGpuProgramGLCore43 = 8,
    kShaderGpuProgramMetalVS = 23,
    kShaderGpuProgramMetalFS = 24,
};

// One shader variant compiled for a backend. Programs are allocated by the
// device with the GfxDevice memory label and destroyed only through
// GfxDevice::DestroyGpuProgram.
class GpuProgram
{
public:
    GpuProgram(const GpuProgram&) = delete;
    GpuProgram& operator=(const GpuProgram&) = delete;
    virtual ~GpuProgram() = default;

    // Makes the program current and sends the values of a parameter buffer
    // laid out by the layout.
    virtual void ApplyGpuProgram(const GpuProgramParamLayout& layout, const uint8_t* parameterBuffer) = 0;
    // False when the backend failed to build the program.
    virtual bool IsSupported() const { return !m_NotSupported; }

    int32_t GetProgramKind() const { return m_ProgramKind; }

protected:
    GpuProgram() = default;

    int32_t m_ProgramKind = -1; // set by the backend
    bool m_NotSupported = false;
    bool m_BackendFlag = false;
    int32_t m_BackendWord = 0;
};
