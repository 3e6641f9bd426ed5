#pragma once

#include "Runtime/Core/Math/ColorRGBAf.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Rectf.h"

class Shader;
class Texture;
namespace TextRendering
{
class CachedTextMesh;
class Font;
} // namespace TextRendering
class Texture2D;
struct ClipEntry;
namespace Deroz
{
class Material;
}

// GUI drawing is cut to the current clip rectangle by a 16 x 16 clip texture
// ("DerozGUIClip": a transparent one-texel frame around an opaque inside)
// that the clip shaders sample through the device's clip-texture matrix
// ("_GUIClipTextureMatrix"), not by scissoring.

// The matrix mapping the rectangle (local GUI coordinates) onto texel
// coordinates 1/16 .. 15/16 of the clip texture. A rectangle without area
// maps everything onto the transparent frame.
Matrix4x4f MakeGUIClipTextureMatrix(const Rectf& rect);
// Stores that matrix in the device's built-in parameters.
void SetGUIClipRect(const Rectf& rect);

// The device set-up of a repaint for the top clip entry: viewport over the
// whole target, a projection that draws local coordinates at the entry's
// pixels through the GUI matrix, identity view, and the clip-texture matrix
// for the visible rectangle. Nothing without a device.
void ApplyGUIClipToDevice(const ClipEntry& entry, const Matrix4x4f& guiMatrix, float pixelsPerPoint,
                          const Rectf& visibleRect);

// The GUI materials, each made once from its built-in shader (hidden, kept for
// the run); null when the shader is missing. Making the first one makes the
// clip texture and sets it as the global "_GUIClipTexture".
Deroz::Material* GetGUIBlitMaterial();
Deroz::Material* GetGUIClipMaterial();
Deroz::Material* GetGUIClipTextMaterial();
// Null until a material was made.
Texture2D* GetGUIClipTexture();

// The texture over the rectangle with the clip material, whole texture as
// source, the colour in 8-bit channels.
void DrawGUITextureClipped(const Rectf& screenRect, Texture* texture, const ColorRGBAf& color, int leftBorder,
                           int rightBorder, int topBorder, int bottomBorder);

// Draws a text layout at its offset inside the rectangle with the clip-text
// material: "_Color" the colour and, with a font, "_MainTex" the font's
// texture (kept as it was without one). The device's view and world matrices
// are restored afterwards.
void DrawGUIText(TextRendering::Font* font, TextRendering::CachedTextMesh& layout, const ColorRGBAf& color,
                 const Rectf& rect);

// The internal calls of the managed GUI's two materials.
void RegisterGUIClipBindings();

// Tests put their shaders here in place of the built-in resources (by the
// resource's file name); null restores the built-in look-up and forgets the
// materials and the clip texture made so far (without destroying them).
using GUIShaderLookup = Shader* (*)(const char* resourceName);
void SetGUIShaderLookup(GUIShaderLookup lookup);
