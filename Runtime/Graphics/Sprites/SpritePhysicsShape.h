#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Graphics/Sprites/SpritePaths.h"

class Texture2D;

// A sprite rectangle in texture pixels: x0, y0 inclusive, x1, y1 exclusive.
struct SpritePixelBounds
{
    int32_t x0;
    int32_t y0;
    int32_t x1;
    int32_t y1;
};

// True when the rectangle lies outside the texture (one pixel of overhang at
// the far edges is tolerated); otherwise the bounds, clamped to the texture.
bool RectToPixelBounds(int32_t textureWidth, int32_t textureHeight, const Rectf& rect, SpritePixelBounds& bounds);

// The boundary of a triangle mesh: every edge used by one triangle only,
// chained end to start, one path per closed boundary, each point the x and y
// of an edge's first vertex. Indices must name vertices (checked when read).
void ExtractMeshOutline(const dynamic_array<uint16_t>& indices, const dynamic_array<SpriteVertex>& vertices,
                        SpritePathList& paths);

// Traces the opaque pixels of the texture under the rectangle with the
// installed outline tracer; the paths come back in pixels relative to the
// pivot, which lies pivotOffset pixels from the rectangle's centre.
void GenerateSpriteOutline(const Texture2D* texture, const Rectf& rect, const Vector2f& pivotOffset, int alphaThreshold,
                           bool detectHoles, int extrude, float pixelsPerUnit, float detail, SpritePathList& paths);
