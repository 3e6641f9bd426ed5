#pragma once

#include <cstdint>

#include "Runtime/Graphics/Device/GfxDeviceTypes.h"

enum GfxBackendKind : int32_t;
class GpuProgramParamLayout;
class ShaderSubProgram;
class SortedIntVector;
struct VertexChannelBindings;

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

// What a program's constructor hands back to the shader system: the
// parameter layout and the vertex channel bindings (each created on first
// request, GfxDevice label), the list that collects the non-built-in property
// names the program reads (may be null) and the shader's name (may be null).
// Whatever the shader system did not take over (set to null) is destroyed
// with the output.
struct CreateGpuProgramOutput
{
    CreateGpuProgramOutput() = default;
    CreateGpuProgramOutput(SortedIntVector* names, const char* shader) : propertyNames(names), shaderName(shader) {}
    ~CreateGpuProgramOutput();
    CreateGpuProgramOutput(const CreateGpuProgramOutput&) = delete;
    CreateGpuProgramOutput& operator=(const CreateGpuProgramOutput&) = delete;

    GpuProgramParamLayout& CreateParamLayout();
    VertexChannelBindings& CreateChannelBindings();

    GpuProgramParamLayout* paramLayout = nullptr;
    VertexChannelBindings* channelBindings = nullptr;
    SortedIntVector* propertyNames = nullptr;
    const char* shaderName = nullptr;
};

// The backends' program constructors, registered at start-up by the backend
// that owns the renderer; the program factory of GfxDevice::CreateGpuProgram
// calls them. No backend header is included by the device layer.
using GpuProgramFactory = GpuProgram* (*)(ShaderGpuProgramType type, const char* source,
                                          CreateGpuProgramOutput& output);
void RegisterGpuProgramFactory(GfxBackendKind kind, GpuProgramFactory factory);

// The program for the type on the given renderer at the given GL level (the
// base GfxDevice::CreateGpuProgram passes the backend device's renderer and
// the capabilities' level): null for types no backend of the renderer runs,
// and with a warning for unknown types.
GpuProgram* CreateGpuProgramForRenderer(GfxDeviceRenderer renderer, uint32_t glesLevel, ShaderGpuProgramType type,
                                        const char* source, CreateGpuProgramOutput& output);

// 0 when programs of the type can run on the current backend device (or a
// type no check knows, which fails at creation), 1 when the shader system
// should skip them.
int ShouldSkipGpuProgramType(ShaderGpuProgramType type);
int ShouldSkipGpuProgramTypeForRenderer(GfxDeviceRenderer renderer, uint32_t glesLevel, ShaderGpuProgramType type);

// Sub-programs belong to the shader system; devices free the ones handed to
// GfxDevice::DestroySubProgram through the deleter it registers at start-up.
// Without one nothing is freed.
using ShaderSubProgramDeleter = void (*)(ShaderSubProgram* subProgram);
void SetShaderSubProgramDeleter(ShaderSubProgramDeleter deleter);
void DeleteShaderSubProgram(ShaderSubProgram* subProgram);
