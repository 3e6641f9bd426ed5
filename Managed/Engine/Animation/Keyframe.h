#pragma once

#include <cstdint>

namespace DerozEngine
{
// One key of an animation curve, four floats as the engine's curve key
// ("time", "value", "inSlope", "outSlope"); marshalled as one 16-byte block.
struct Keyframe
{
    float m_Time;
    float m_Value;
    float m_InTangent;
    float m_OutTangent;

    Keyframe() = default;
    constexpr Keyframe(const float time, const float value)
        : m_Time(time), m_Value(value), m_InTangent(0.0f), m_OutTangent(0.0f)
    {
    }
    constexpr Keyframe(const float time, const float value, const float inSlope, const float outSlope)
        : m_Time(time), m_Value(value), m_InTangent(inSlope), m_OutTangent(outSlope)
    {
    }

    float get_time() const { return m_Time; }
    void set_time(const float value) { m_Time = value; }
    float get_value() const { return m_Value; }
    void set_value(const float value) { m_Value = value; }
    float get_inSlope() const { return m_InTangent; }
    void set_inSlope(const float value) { m_InTangent = value; }
    float get_outSlope() const { return m_OutTangent; }
    void set_outSlope(const float value) { m_OutTangent = value; }
    // No slope mode is stored in this build: always 0.
    int32_t get_slopeMode() const { return 0; }
    void set_slopeMode(int32_t) {}
};
} // namespace DerozEngine
