#pragma once

#include <cstdint>

#include "Runtime/Core/Math/ColorRGBA32.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Math/Vector4f.h"

// The records of laid-out UI text, byte for byte the managed structs the
// bindings copy them into.
struct UIVertex
{
    Vector3f position;
    Vector3f normal;
    ColorRGBA32 color;
    Vector2f uv0;
    Vector2f uv1;
    Vector4f tangent;
};

// One laid-out character: the pen position before it and its advance.
struct UICharInfo
{
    Vector2f cursorPos;
    float charWidth;
};

// One laid-out line: its first character, height (truncated) and top y.
struct UILineInfo
{
    int32_t startCharIdx;
    int32_t height;
    float topY;
};

static_assert(sizeof(UIVertex) == 60 && alignof(UIVertex) == 4, "the managed UIVertex layout");
static_assert(sizeof(UICharInfo) == 12 && sizeof(UILineInfo) == 12, "the managed text record layouts");
static_assert(__builtin_offsetof(UIVertex, color) == 24 && __builtin_offsetof(UIVertex, uv0) == 28 &&
                  __builtin_offsetof(UIVertex, tangent) == 44,
              "the managed UIVertex field order");
