#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Graphics/Device/FastPropertyName.h"
#include "Runtime/Graphics/Device/GfxDeviceTypes.h"

class GpuProgram;
class GpuProgramParamLayout;
class RenderTexture;
class Shader;
class ShaderSubProgram;
namespace ShaderLab
{
class RuntimeShader;
}
class ShaderPropertySheet;
struct ShaderPassContext;

// What grab passes need of the cameras and render textures, filled by those
// layers at start-up. Without it grab passes do nothing.
class GrabPassServices
{
public:
    virtual ~GrabPassServices() = default;
    // The current camera's target: the active render texture's size, or the
    // camera's pixel rectangle rounded; hdr when the camera renders in HDR.
    // False when no camera renders.
    virtual bool GetGrabTarget(int& width, int& height, bool& hdr) = 0;
    // A temporary texture from the pool, named; null when none could be made.
    virtual RenderTexture* AcquireTemporary(int width, int height, int depthFormat, int format, const char* name) = 0;
    virtual void ReleaseTemporary(RenderTexture* texture) = 0;
    // Copies the camera's render rectangle of the current target.
    virtual void GrabPixels(RenderTexture* texture) = 0;
    // Bilinear filtering; set under the name with scale (1, 1), offset (0, 0).
    virtual void BindGrabTexture(RenderTexture* texture, ShaderPropertySheet& sheet, FastPropertyName name) = 0;
};
void SetGrabPassServices(GrabPassServices* services);

// The shader asset's side of a failed variant choice: the error shader whose
// programs stand in, and the repairs queued for the shader being applied.
struct ShaderRepairHooks
{
    // The error shader's runtime form, or null.
    ShaderLab::RuntimeShader* (*getErrorShader)() = nullptr;
    void (*queueReduceSubShaders)(Shader* shader) = nullptr;
    void (*queueResetToDefault)(Shader* shader) = nullptr;
};
void SetShaderRepairHooks(const ShaderRepairHooks& hooks);

// Returns the unnamed grab texture and the named ones to the pool.
void ReleaseGrabPassTextures();
// Forgets them without releasing (the pool was emptied at shut-down).
void ResetGrabPassBookkeeping();

// The built-in time and colour-space vectors of the device; a negative time
// takes the time manager's.
void UpdateBuiltinTimeValues(float time);

// Gathers the parameter values of a pass's stage programs into one buffer, in
// stage order. Each stage with a program that has a GPU program gets it, its
// layout (made ready) and a pointer to its values; the pointers are taken once
// the buffer stopped growing. Other stages get nulls. sheet is the local
// property sheet (may be null); the context's properties are the global ones.
void PreparePassProgramParams(dynamic_array<uint8_t>& values, GpuProgram* outPrograms[kShaderTypeCount],
                              const GpuProgramParamLayout* outLayouts[kShaderTypeCount],
                              const uint8_t* outValues[kShaderTypeCount],
                              ShaderSubProgram* const stages[kShaderTypeCount], const ShaderPropertySheet* sheet,
                              const ShaderPassContext& context);
