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

// Borders of a nine-slice in pixels: left, right, the y edge and the y + height edge.
struct GUITextureBorders
{
    float left;
    float right;
    float bottom;
    float top;

    bool Any() const { return left != 0.0f || right != 0.0f || bottom != 0.0f || top != 0.0f; }
};

constexpr int kGUITextureMaxVertices = 16;
constexpr int kGUITextureMaxIndices = 54;

// The geometry of a texture drawn into a screen rectangle: the quad without
// borders, else 16 vertices in 4 rows of 4 (row-major, from the high edge)
// and two triangles per cell of the nine-slice. dataWidth and dataHeight
// turn the borders into texture coordinates. Returns the vertex count.
int BuildGUITextureMesh(const Rectf& screenRect, const Rectf& sourceRect, const GUITextureBorders& borders,
                        int dataWidth, int dataHeight, ColorRGBA32 color,
                        GUITextureVertex outVertices[kGUITextureMaxVertices],
                        uint16_t outIndices[kGUITextureMaxIndices], int& outIndexCount);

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

// Draws the source rectangle of the texture (in texture coordinates) into a
// rectangle in pixels of the current projection, as a nine-slice when any
// border is set.
void DrawGUITexture(const Rectf& screenRect, Texture* texture, const Rectf& sourceRect,
                    const GUITextureBorders& borders, ColorRGBA32 color, Deroz::Material* material);
// The whole texture (source (0, 0, 1, 1)) with borders.
void DrawGUITexture(const Rectf& screenRect, Texture* texture, const GUITextureBorders& borders, ColorRGBA32 color,
                    Deroz::Material* material);
// The whole texture without borders.
void DrawGUITexture(const Rectf& screenRect, Texture* texture, ColorRGBA32 color, Deroz::Material* material);
