#pragma once

#include <cstdint>

#include "Managed/Engine/Math/Color.h"
#include "Managed/Engine/Math/Rect.h"
#include "Managed/Engine/Math/Vector2.h"
#include "Managed/Engine/Math/Vector4.h"
#include "Managed/Engine/Objects/Object.h"
#include "Managed/Engine/Rendering/Renderer.h"

namespace DerozEngine
{
class Texture2D;

// Wrapper of a sprite: a region of a texture with a pixel density and a
// nine-slice border (x left, y bottom, z right, w top, in pixels).
class Sprite final : public Object
{
    DEROZ_MANAGED_CLASS()

public:
    Rect get_rect();
    float get_pixelsPerUnit();
    Texture2D* get_texture();
    // Raises for a sprite that is not packed as a rectangle.
    Rect get_textureRect();
    Vector4 get_border();
};

// The renderer that draws one sprite with a tint colour.
class SpriteRenderer final : public Renderer
{
    DEROZ_MANAGED_CLASS()

public:
    // Null draws nothing.
    void set_sprite(Sprite* value);
    Color get_color();
    void set_color(Color value);
};

// A sorting layer by its unique id.
struct SortingLayer
{
    int32_t m_Id;

    // The layer's position relative to the default layer; 0 for an unknown id.
    static int32_t GetLayerValueFromID(int32_t id);
    // 0 for an empty or unknown name.
    static int32_t NameToID(System::String* name);
};

namespace Sprites
{
// What the UI needs to draw a sprite sliced or packed. UV rectangles are
// (min u, min v, max u, max v).
class DataUtility final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    static Vector4 GetInnerUV(Sprite* sprite);
    static Vector4 GetOuterUV(Sprite* sprite);
    // Transparent padding in pixels (left, bottom, right, top).
    static Vector4 GetPadding(Sprite* sprite);
    // (border left + right, border bottom + top).
    static Vector2 GetMinSize(Sprite* sprite);
};
} // namespace Sprites
} // namespace DerozEngine
