/*
 * Holds the shared index-error messages and numbered-placeholder formats of the math value types
 * as inline constants, so including it in several sources still gives one definition of each.
 */
#pragma once

// Messages and format texts of the math value types.
namespace DerozEngine
{
inline constexpr char kVector2BadIndexText[] = "Vector2 index must be 0 or 1.";
inline constexpr char kVector3BadIndexText[] = "Vector3 index must be 0, 1 or 2.";
inline constexpr char kVector4BadIndexText[] = "Vector4 index must be 0, 1, 2 or 3.";
// Column by column: row 2, column 3 is 2 + 4 * 3 = 14.
inline constexpr char kMatrixBadIndexText[] = "Matrix4x4 index must be 0 to 15 (row + 4 * column).";

inline constexpr char kVector2FormatText[] = "({0}, {1})";
inline constexpr char kVector3FormatText[] = "({0}, {1}, {2})";
inline constexpr char kVector4FormatText[] = "({0}, {1}, {2}, {3})";
inline constexpr char kQuaternionFormatText[] = "({0}, {1}, {2}, {3})";
inline constexpr char kRectFormatText[] = "(x {0}, y {1}, width {2}, height {3})";
inline constexpr char kRayFormatText[] = "(origin {0}, direction {1})";
// Four lines of four values, with a newline after the last one too.
inline constexpr char kMatrixFormatText[] =
    "{0} {1} {2} {3}\n{4} {5} {6} {7}\n{8} {9} {10} {11}\n{12} {13} {14} {15}\n";
} // namespace DerozEngine
