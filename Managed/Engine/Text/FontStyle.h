#pragma once

#include <cstdint>

namespace DerozEngine
{
enum class FontStyle : int32_t
{
    Normal = 0,
    Bold = 1,
    Italic = 2,
    BoldAndItalic = 3,
};

// Whether text wraps at the width of its box.
enum class HorizontalWrapMode : int32_t
{
    Wrap = 0,
    Overflow = 1,
};

// Whether lines below the box are cut off.
enum class VerticalWrapMode : int32_t
{
    Truncate = 0,
    Overflow = 1,
};
} // namespace DerozEngine
