#pragma once

#include <cstdint>

#include "Runtime/Graphics/Shaders/ShaderPropertySheet.h"

class GfxDevice;
class RenderTexture;
class Shader;
class Texture;
struct ShaderPassContext;
struct VertexChannelBindings;
namespace Deroz
{
class Material;
}

// One filter call's property sheet and the material whose pass 0 was last
// applied. Values set in the sheet go to the device with the next face.
class FilterPassState
{
public:
    explicit FilterPassState(ShaderPassContext& context);

    // Applies pass 0 of the material's active subshader; nothing when it is
    // already the current material.
    void SetMaterial(Deroz::Material& material);
    const VertexChannelBindings* GetBindings() const { return m_Bindings; }
    ShaderPropertySheet& GetSheet() { return m_Sheet; }

private:
    ShaderPropertySheet m_Sheet;
    ShaderPassContext& m_Context;
    Deroz::Material* m_Material;
    const VertexChannelBindings* m_Bindings;
};

// Draws one face of a mip of a cube render texture with the state's pass:
// a full-target quad whose texture coordinates are the face's corner
// directions, at depth z.
void RenderCubeFace(GfxDevice& device, FilterPassState& state, RenderTexture& destination, int mip, int face, float z);

// Blends two cubemaps into every mip and face of the destination with the
// factor clamped to 0..1. 1 when drawn, 0 when the shader is missing.
int CubemapGPUBlend(Texture* a, Texture* b, RenderTexture& destination, float factor);

// Blurs the mip chain of source through the scratch cubemap (odd mips are
// written into scratch, even ones into source), for the faces of the mask
// and the mips first..last; the final phase turns the chain into its
// progressively blurred levels. 1 when this call completed the chain for
// face 5, else 0 (also when a cubemap or a filter shader is missing).
int CubemapGPUFilter(RenderTexture* source, RenderTexture* scratch, uint32_t options, uint32_t faceMask, int firstMip,
                     int lastMip, bool finalPhase);

// Replaces where the filter shaders come from (null: the script mapper).
// Forgets the materials made so far.
using CubemapShaderLookup = Shader* (*)(const char* name);
void SetCubemapShaderLookup(CubemapShaderLookup lookup);
