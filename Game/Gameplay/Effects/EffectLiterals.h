#pragma once

namespace game::literals
{
// The physics layer the lightning beam's line is cast against.
inline constexpr const char* BeamHitLayerName = "Enemy";
// What the trail line logs before its control-point and curve-point counts.
inline constexpr const char* TrailControlPointsText = "Trail control points: ";
inline constexpr const char* TrailCurvePointsText = "Trail curve points: ";
// The material float the ramp drives.
inline constexpr const char* RampPropertyName = "_Amount";
// The frame-rate meter's text: frames a second, their average, milliseconds.
inline constexpr const char* FrameRateFormat = "%.1f fps (avg %.1f) %.1f ms";
} // namespace game::literals
