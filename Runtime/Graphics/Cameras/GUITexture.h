#pragma once

#include <cstdint>

#include "Runtime/Core/Math/ColorRGBA32.h"
#include "Runtime/Core/Math/Rectf.h"

class Texture;
namespace Deroz
{
class Material;
}
struct VertexChannelBindings;

// One vertex of screen-space texture drawing: pixel position, colour, uv.
struct GUITextureVertex
{
    float x;
    float y;
    float z;
    ColorRGBA32 color;
    float u;
    float v;
};
static_assert(sizeof(GUITextureVertex) == 24, "the dynamic buffer's vertex layout");

// The four vertices of a whole texture without borders, snapped to pixels,
// in the order (left, high), (right, high), (left, low), (right, low); drawn
// with the indices 0, 2, 1, 1, 2, 3.
void BuildGUITextureQuad(const Rectf& screenRect, const Rectf& sourceRect, ColorRGBA32 color,
                         GUITextureVertex outVertices[4]);

// The material side of texture drawing, filled by the materials layer: the
// GUI texture material (when none is given) with its main texture set, then
// its passes. Without it nothing is drawn.
struct GUITextureMaterialHooks
{
    // The number of passes to draw, 0 for none.
    int (*prepare)(Deroz::Material* material, Texture& texture);
    // Sets a pass; the channel bindings to draw with, null to skip the pass.
    const VertexChannelBindings* (*setPass)(Deroz::Material* material, int pass);
};
void SetGUITextureMaterialHooks(const GUITextureMaterialHooks& hooks);

// Draws the whole texture (source (0, 0, 1, 1), no borders) into a rectangle
// in pixels of the current projection.
void DrawGUITexture(const Rectf& screenRect, Texture* texture, ColorRGBA32 color, Deroz::Material* material);
