#pragma once

#include <cstdint>

struct AABB;
class Object;
class Renderer;
class Texture;

// Inspection drawing of the GI run time: one of its textures in the screen's
// corner inside a frame, a renderer's lightmap UV layout in wire lines over
// it, and a GI system's or object's bounds as a wire box. Hidden materials
// made on first use from "Hidden/GIDebug/TextureUV", "Unlit/Color" and
// "Hidden/GIDebug/UV1sAsPositions"; without the shader nothing is drawn.

// The UV sets a layout can show.
enum GIDebugUVSet : int32_t
{
    kGIDebugNoUVs = -1,
    kGIDebugStaticUVs = 0,
    kGIDebugRealtimeUVs = 1,
};

// Draws the texture at (5, 5) inside a frame; with a scale above 0 it is
// fitted to that fraction of the screen (aspect kept) and the object's UV
// layout of the set is drawn over it, otherwise it keeps its own size in an
// orange frame. The device's viewport and matrices are restored.
void DrawGITexture(Texture* texture, int32_t uvSet, Object* object, int32_t textureKind, float scale);

// The box enlarged by 1 % of each extent on every side, as 12 world lines.
void DrawGIBounds(const AABB& bounds);

// The renderer's sub-meshes in wireframe at their lightmap UVs of the set.
void DrawRendererUVs(int32_t uvSet, Renderer& renderer);
