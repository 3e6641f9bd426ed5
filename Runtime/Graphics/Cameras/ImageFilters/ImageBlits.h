#pragma once

#include <cstdint>

#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Graphics/Device/RenderSurface.h"

class RenderTexture;
class Texture;
namespace Deroz
{
class Material;
}

// The process-wide state of the running image-filter chain. Chains save it on
// entry and restore it on exit, so a filter may render another camera.
struct ImageFilterChainState
{
    bool insideFilter = false;
    RenderTexture* source = nullptr;
    RenderTexture* destination = nullptr;
};
ImageFilterChainState& GetImageFilterChainState();

// Copies the source into the destination with the built-in copy material.
// A null source copies the current camera's pixels of the screen; a null
// destination is the back buffer.
void BlitTexture(Texture* source, RenderTexture* destination);

// Draws a full-target quad with the material, its "_MainTex" set to the
// source for the draw. Pass -1 draws every pass.
void BlitWithMaterial(Texture* source, RenderTexture* destination, Deroz::Material* material, int pass, bool setTarget,
                      int cubeFace, const Vector2f& scale, const Vector2f& offset);

// The cached "Hidden/BlitCopy" material, made on first use; null (logged)
// while the shader cannot be found.
Deroz::Material* GetBlitCopyMaterial();
// Forgets the copy material (engine cleanup).
void CleanupBlitCopyMaterial();

// The surfaces a filter draws into: the texture's own, or the back buffer's
// for null; a filter writing the chain's destination at its source's size
// shares the source's depth. False when the texture cannot be created.
bool SetupFilterTarget(RenderTexture* texture, RenderSurfaceHandle& color, RenderSurfaceHandle& depth);
// Makes the destination the active target (one colour surface, mip 0).
bool SetBlitTarget(RenderTexture* destination, uint32_t flags, int cubeFace);
