#pragma once

// Messages and format texts of the math, colour and bounds value types.
namespace DerozEngine
{
inline constexpr char kVector2BadIndexText[] = "Vector2 index must be 0 or 1.";
inline constexpr char kVector3BadIndexText[] = "Vector3 index must be 0, 1 or 2.";
inline constexpr char kVector4BadIndexText[] = "Vector4 index must be 0, 1, 2 or 3.";
inline constexpr char kMatrixBadIndexText[] = "Matrix4x4 index must be 0 to 15 (row + 4 * column).";

inline constexpr char kVector2FormatText[] = "({0}, {1})";
inline constexpr char kVector3FormatText[] = "({0}, {1}, {2})";
inline constexpr char kVector4FormatText[] = "({0}, {1}, {2}, {3})";
inline constexpr char kQuaternionFormatText[] = "({0}, {1}, {2}, {3})";
inline constexpr char kRectFormatText[] = "(x {0}, y {1}, width {2}, height {3})";
inline constexpr char kRayFormatText[] = "(origin {0}, direction {1})";
// Colours print three decimals per channel (tint keys are built from this
// text); bounds one decimal per component.
inline constexpr char kColorFormatText[] = "RGBA({0:F3}, {1:F3}, {2:F3}, {3:F3})";
inline constexpr char kColor32FormatText[] = "RGBA({0}, {1}, {2}, {3})";
inline constexpr char kBoundsFormatText[] = "Center: ({0:F1}, {1:F1}, {2:F1}), Extents: ({3:F1}, {4:F1}, {5:F1})";
inline constexpr char kMatrixFormatText[] =
    "{0} {1} {2} {3}\n{4} {5} {6} {7}\n{8} {9} {10} {11}\n{12} {13} {14} {15}\n";
} // namespace DerozEngine
