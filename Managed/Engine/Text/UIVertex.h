#pragma once

#include <cstdint>

#include "Managed/Engine/Math/Color32.h"
#include "Managed/Engine/Math/Vector2.h"
#include "Managed/Engine/Math/Vector3.h"
#include "Managed/Engine/Math/Vector4.h"

namespace DerozEngine
{
// One vertex of UI geometry (60 bytes, the engine's layout).
struct UIVertex
{
    Vector3 position;
    Vector3 normal;
    Color32 color;
    Vector2 uv0;
    Vector2 uv1;
    Vector4 tangent;

    static const Color32 s_DefaultColor;
    static const Vector4 s_DefaultTangent;
    // Origin, normal facing the viewer, white, zero texture coordinates.
    static const UIVertex simpleVert;
};

inline constexpr Color32 UIVertex::s_DefaultColor{255, 255, 255, 255};
inline constexpr Vector4 UIVertex::s_DefaultTangent{1.0f, 0.0f, 0.0f, -1.0f};
inline constexpr UIVertex UIVertex::simpleVert{
    Vector3{0.0f, 0.0f, 0.0f}, Vector3{0.0f, 0.0f, -1.0f}, UIVertex::s_DefaultColor,
    Vector2{0.0f, 0.0f},       Vector2{0.0f, 0.0f},        UIVertex::s_DefaultTangent,
};

// One laid-out character: its cursor position and advance width.
struct UICharInfo
{
    Vector2 cursorPos;
    float charWidth;
};

// One laid-out line: its first character, height and top.
struct UILineInfo
{
    int32_t startCharIdx;
    int32_t height;
    float topY;
};

static_assert(sizeof(UIVertex) == 60, "the engine's UI vertex layout");
static_assert(sizeof(UICharInfo) == 12 && sizeof(UILineInfo) == 12, "the engine's text record layouts");
} // namespace DerozEngine
