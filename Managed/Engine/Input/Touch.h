/*
 * Carries one finger's state as a plain value whose accessors return the stored fields unchanged;
 * because the fields are filled by a raw copy, their order, types and sizes are a binary contract
 * that the static asserts after the struct check at build time.
 */
#pragma once

#include <cstddef>
#include <cstdint>

#include "Managed/Engine/Math/Vector2.h"

namespace DerozEngine
{
enum class TouchPhase : int32_t
{
    Began = 0,
    Moved = 1,
    Stationary = 2,
    Ended = 3,
    Canceled = 4,
};

enum class TouchType : int32_t
{
    Direct = 0,
    Indirect = 1,
    Stylus = 2,
};

// One finger's state this frame, filled by the engine with a plain copy of
// its record.
struct Touch
{
    int32_t m_FingerId;
    Vector2 m_Position;
    Vector2 m_RawPosition;
    Vector2 m_PositionDelta;
    float m_TimeDelta;
    int32_t m_TapCount;
    TouchPhase m_Phase;
    TouchType m_Type;
    float m_Pressure;
    float m_maximumPossiblePressure;
    float m_Radius;
    float m_RadiusVariance;
    float m_AltitudeAngle;
    float m_AzimuthAngle;

    int32_t fingerId() const { return m_FingerId; }
    Vector2 position() const { return m_Position; }
    Vector2 rawPosition() const { return m_RawPosition; }
    Vector2 deltaPosition() const { return m_PositionDelta; }
    float deltaTime() const { return m_TimeDelta; }
    int32_t tapCount() const { return m_TapCount; }
    TouchPhase phase() const { return m_Phase; }
    TouchType type() const { return m_Type; }
    float pressure() const { return m_Pressure; }
    float maximumPossiblePressure() const { return m_maximumPossiblePressure; }
    float radius() const { return m_Radius; }
    float radiusVariance() const { return m_RadiusVariance; }
    float altitudeAngle() const { return m_AltitudeAngle; }
    float azimuthAngle() const { return m_AzimuthAngle; }
};
// Eleven 4-byte fields and three 8-byte Vector2 fields give 44 + 24 = 68, with no padding.
static_assert(sizeof(Touch) == 68, "the engine copies a 68-byte record");
// The size alone would miss a reordering, so two inner offsets are pinned: 4 + 3 * 8 = 28 and 28 +
// 4 * 4 = 44. A swap of two neighbours of equal size passes both asserts.
static_assert(offsetof(Touch, m_TimeDelta) == 28 && offsetof(Touch, m_Pressure) == 44, "the engine's field order");
} // namespace DerozEngine
