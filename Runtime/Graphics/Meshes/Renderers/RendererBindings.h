#pragma once

#include <cstdint>

#include "Runtime/Mono/InternalCalls.h"

struct AABB;
struct ColorRGBAf;
struct Vector3f;

// The script API of DerozEngine.Renderer. A null or destroyed renderer
// raises System.NullReferenceException.
bool Renderer_get_enabled(ScriptingObjectArg self);
void Renderer_set_enabled(ScriptingObjectArg self, bool value);
// The renderer's private copy of its first material.
ScriptingObject Renderer_get_material(ScriptingObjectArg self);
// Private copies of every slot.
ScriptingArray Renderer_get_materials(ScriptingObjectArg self);
// World bounds of the game object's first renderer; all zero without one or
// for zero extents.
void Renderer_INTERNAL_get_bounds(ScriptingObjectArg self, AABB* value);
ScriptingString Renderer_get_sortingLayerName(ScriptingObjectArg self);
void Renderer_set_sortingLayerName(ScriptingObjectArg self, ScriptingStringArg value);
int32_t Renderer_get_sortingLayerID(ScriptingObjectArg self);
void Renderer_set_sortingLayerID(ScriptingObjectArg self, int32_t value);
int32_t Renderer_get_sortingOrder(ScriptingObjectArg self);
// Keeps the low 16 bits, taken as signed.
void Renderer_set_sortingOrder(ScriptingObjectArg self, int32_t value);

// DerozEngine.SpriteRenderer: the sprite (0 for null) and the tint.
void SpriteRenderer_SetSprite_INTERNAL(ScriptingObjectArg self, ScriptingObjectArg sprite);
void SpriteRenderer_INTERNAL_get_color(ScriptingObjectArg self, ColorRGBAf* value);
// Stores the tint only: it is read when geometry is built.
void SpriteRenderer_INTERNAL_set_color(ScriptingObjectArg self, const ColorRGBAf* value);

// DerozEngine.LineRenderer: widths (marks dirty), colours (converted to
// bytes, nothing marked), vertex count and points; a null array raises
// System.ArgumentException "positions is null".
void LineRenderer_INTERNAL_CALL_SetWidth(ScriptingObjectArg self, float start, float end);
void LineRenderer_INTERNAL_CALL_SetColors(ScriptingObjectArg self, const ColorRGBAf* start, const ColorRGBAf* end);
void LineRenderer_INTERNAL_CALL_SetVertexCount(ScriptingObjectArg self, int32_t count);
void LineRenderer_INTERNAL_CALL_SetPosition(ScriptingObjectArg self, int32_t index, const Vector3f* position);
void LineRenderer_SetPositions(ScriptingObjectArg self, ScriptingArray positions);

// DerozEngine.TrailRenderer: the seconds a point lives; setting changes
// nothing else.
float TrailRenderer_get_time(ScriptingObjectArg self);
void TrailRenderer_set_time(ScriptingObjectArg self, float value);

void RegisterRendererBindings();
