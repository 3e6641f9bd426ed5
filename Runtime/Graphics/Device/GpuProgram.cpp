/*
 * Chooses the backend constructor that builds a shader variant and answers whether a variant
 * should be skipped on a renderer. Backends fill a factory table through
 * RegisterGpuProgramFactory; CreateGpuProgramForRenderer sorts a type into the foreign, GLSL or
 * Metal group, checks the renderer and GL level, then calls the matching entry. The skip queries
 * use the same groups but build nothing. The table and the sub-program deleter are plain globals,
 * so both must be set before the calls that rely on them.
 */
#include "Runtime/Graphics/Device/GpuProgram.h"

#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Device/GpuProgramParamLayout.h"
#include "Runtime/Graphics/Device/GraphicsCaps.h"

namespace
{
// Indexed by GfxBackendKind. An entry is null until its backend registers, and creating that
// backend's types returns null until then.
GpuProgramFactory gGpuProgramFactories[kGfxBackendKindCount] = {};

bool IsOpenGLProgramRenderer(const GfxDeviceRenderer renderer)
{
    return renderer == kGfxRendererOpenGLES20 || renderer == kGfxRendererOpenGLES3x ||
           renderer == kGfxRendererOpenGLCore;
}

bool IsForeignProgramType(const ShaderGpuProgramType type)
{
    // Compared by number because the enum has no names for these values: 15 is foreign, while 8 is
    // still GLSL and 23 is already Metal.
    return type == 1 || (type >= 9 && type <= 22);
}

bool IsGLSLProgramType(const ShaderGpuProgramType type)
{
    // Relies on the GLSL types being contiguous, 2 to 8. A GLSL type numbered outside that run
    // would not be recognised.
    return type >= kShaderGpuProgramGLES31AEP && type <= kShaderGpuProgramGLCore43;
}

bool IsMetalProgramType(const ShaderGpuProgramType type)
{
    return type == kShaderGpuProgramMetalVS || type == kShaderGpuProgramMetalFS;
}

// The GL levels that run a GLSL program type.
bool IsGLSLTypeInLevelRange(const ShaderGpuProgramType type, const uint32_t level)
{
    // Each type accepts its own level and the higher ones of its family: a GLES3 program passes at
    // the ES 3.1 level, a GLCore41 program fails at the core 3.2 level.
    switch (type)
    {
    case kShaderGpuProgramGLES31AEP:
        return level == kGLESLevelES31AEP;
    case kShaderGpuProgramGLES31:
        return level >= kGLESLevelES31 && level <= kGLESLevelES31AEP;
    case kShaderGpuProgramGLES3:
        return level >= kGLESLevelES3 && level <= kGLESLevelES31AEP;
    case kShaderGpuProgramGLES:
        return level >= kGLESLevelES2 && level <= kGLESLevelES31AEP;
    case kShaderGpuProgramGLCore32:
        return level >= kGLESLevelGLCore32 && level <= kGLESLevelGLCore45;
    case kShaderGpuProgramGLCore41:
        return level >= kGLESLevelGLCore41 && level <= kGLESLevelGLCore45;
    case kShaderGpuProgramGLCore43:
        return level >= kGLESLevelGLCore43 && level <= kGLESLevelGLCore45;
    default:
        return false;
    }
}

// A desktop context may run ES programs its level range leaves out. No GL
// capability set-up ever allows ES 2.0 programs there.
bool HasESCompatibilityFor(const ShaderGpuProgramType type)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    switch (type)
    {
    case kShaderGpuProgramGLES31AEP:
    case kShaderGpuProgramGLES31:
        return caps.hasES31Compatibility;
    case kShaderGpuProgramGLES3:
        return caps.hasES3Compatibility;
    default:
        return false;
    }
}

GfxDeviceRenderer GetBackendRendererOrNull()
{
    // The null renderer stands for "no device yet" and makes the skip query answer 0.
    return IsGfxDeviceAvailable() ? GetBackendGfxDevice().GetRenderer() : kGfxRendererNull;
}
} // namespace

CreateGpuProgramOutput::~CreateGpuProgramOutput()
{
    DeleteWithLabel(paramLayout, MemoryLabel::GfxDevice);
    DeleteWithLabel(channelBindings, MemoryLabel::GfxDevice);
}

GpuProgramParamLayout& CreateGpuProgramOutput::CreateParamLayout()
{
    // A second call returns the object of the first, so parameters accumulate in one layout. Once
    // the pointer has been taken over and set to null, the next call starts a new one.
    if (paramLayout == nullptr)
        paramLayout = NewWithLabel<GpuProgramParamLayout>(MemoryLabel::GfxDevice);
    return *paramLayout;
}

VertexChannelBindings& CreateGpuProgramOutput::CreateChannelBindings()
{
    if (channelBindings == nullptr)
        channelBindings = NewWithLabel<VertexChannelBindings>(MemoryLabel::GfxDevice);
    return *channelBindings;
}

void RegisterGpuProgramFactory(const GfxBackendKind kind, const GpuProgramFactory factory)
{
    // A kind outside the table is ignored. Registering a kind again replaces its factory.
    if (kind >= 0 && kind < kGfxBackendKindCount)
        gGpuProgramFactories[kind] = factory;
}

GpuProgram* CreateGpuProgramForRenderer(const GfxDeviceRenderer renderer, const uint32_t glesLevel,
                                        const ShaderGpuProgramType type, const char* const source,
                                        CreateGpuProgramOutput& output)
{
    if (IsForeignProgramType(type))
        return nullptr;
    if (IsGLSLProgramType(type))
    {
        if (!IsOpenGLProgramRenderer(renderer))
            return nullptr;
        // The level is the caller's, but the compatibility flags come from the current
        // capabilities, so the arguments alone don't decide the result.
        if (!IsGLSLTypeInLevelRange(type, glesLevel) && !HasESCompatibilityFor(type))
            return nullptr;
        const GpuProgramFactory factory = gGpuProgramFactories[kGfxBackendGL];
        return factory != nullptr ? factory(type, source, output) : nullptr;
    }
    if (IsMetalProgramType(type))
    {
        const GpuProgramFactory factory = gGpuProgramFactories[kGfxBackendMetal];
        return renderer == kGfxRendererMetal && factory != nullptr ? factory(type, source, output) : nullptr;
    }
    // Reached by type 0, by negative values and by values above 24; the three groups cover 1 to
    // 24.
    WarningString("GpuProgram creation error: shader program type is unrecognised. You might have a precompiled "
                  "shader asset from an old Deroz version.");
    return nullptr;
}

int ShouldSkipGpuProgramTypeForRenderer(const GfxDeviceRenderer renderer, const uint32_t glesLevel,
                                        const ShaderGpuProgramType type)
{
    if (renderer == kGfxRendererNull)
        return 0;
    if (IsGLSLProgramType(type))
        return IsOpenGLProgramRenderer(renderer) && IsGLSLTypeInLevelRange(type, glesLevel) ? 0 : 1;
    if (IsMetalProgramType(type))
        return renderer == kGfxRendererMetal ? 0 : 1;
    if (IsForeignProgramType(type))
        return 1;
    // Unknown types are not skipped, so creation is still attempted and logs its warning.
    return 0;
}

int ShouldSkipGpuProgramType(const ShaderGpuProgramType type)
{
    return ShouldSkipGpuProgramTypeForRenderer(GetBackendRendererOrNull(), GetGraphicsCaps().gles.level, type);
}

GpuProgram* GfxDevice::CreateGpuProgram(const ShaderGpuProgramType type, const char* const source,
                                        CreateGpuProgramOutput& output)
{
    // The renderer is asked of the backend device, not of this object.
    return CreateGpuProgramForRenderer(GetBackendGfxDevice().GetRenderer(), GetGraphicsCaps().gles.level, type, source,
                                       output);
}

namespace
{
ShaderSubProgramDeleter gShaderSubProgramDeleter = nullptr;
} // namespace

void SetShaderSubProgramDeleter(const ShaderSubProgramDeleter deleter)
{
    gShaderSubProgramDeleter = deleter;
}

void DeleteShaderSubProgram(ShaderSubProgram* const subProgram)
{
    // A null sub-program is accepted and never reaches the deleter.
    if (subProgram != nullptr && gShaderSubProgramDeleter != nullptr)
        gShaderSubProgramDeleter(subProgram);
}
