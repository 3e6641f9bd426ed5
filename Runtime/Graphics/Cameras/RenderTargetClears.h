#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Graphics/Device/RenderSurface.h"

class GfxDevice;
class Object;
class Shader;
struct ShaderPassContext;
struct VertexChannelBindings;
namespace ShaderLab
{
class RuntimeShader;
}

// Clear flag bits of ClearRenderTarget and ClearWithQuad.
enum RenderTargetClearFlags : uint32_t
{
    kClearColor = 1,
    kClearDepth = 2,
    kClearStencil = 4,
    kClearAll = 7,
};

// Clears the active target within the current viewport: with the device's
// clear, or with a quad through the clear shader where the device cannot clear
// part of a target (or is told to draw every clear).
void ClearRenderTarget(uint32_t clearFlags, const float color[4], float depth, int stencil, ShaderPassContext& context);
// Draws the clear: pass (flags & 7) of the clear shader over the unit square.
// Nothing without a clear shader of eight passes.
void ClearWithQuad(uint32_t clearFlags, const float color[4], ShaderPassContext& context);
// One white quad over the unit square at z 0.1, texture coordinates up to
// (uExtent, vExtent); flip puts v = vExtent at y = 0.
void DrawUnitQuad(GfxDevice& device, const VertexChannelBindings* bindings, bool flip, float uExtent, float vExtent);
// Binds the surfaces, moving each one's pending load and store actions into
// the setup.
void SetRenderTargetsFromSurfaces(GfxDevice& device, int colorCount, const RenderSurfaceHandle* colors,
                                  RenderSurfaceHandle depth, int mipLevel, int cubeFace, uint8_t flags);
// Appends every live renderer that was created at run time (not loaded).
void CollectRuntimeRenderers(dynamic_array<Object*>& out);

// The clear shader: the built-in "Internal-Clear.shader", loaded on first
// use; null when it cannot be loaded.
struct ClearShaderRef
{
    Shader* shader;
    ShaderLab::RuntimeShader* runtime;
};
ClearShaderRef GetClearShader();
// Replaces where the clear shader comes from (null: the built-in resource).
using ClearShaderLookup = ClearShaderRef (*)();
void SetClearShaderLookup(ClearShaderLookup lookup);
