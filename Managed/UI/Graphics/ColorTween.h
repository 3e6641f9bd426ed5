#pragma once

#include <cstdint>

#include "Managed/Engine/Core/ScriptEvent.h"
#include "Managed/Engine/Math/Color.h"

namespace DerozEngine::UI
{
// A colour moving from a start to a target colour over a duration, handed to
// its callback at every step (a value record; its runner copies it into the
// tween's coroutine).
struct ColorTween
{
    enum class ColorTweenMode : int32_t
    {
        All = 0,
        RGB = 1,
        Alpha = 2,
    };

    // The event that receives every interpolated colour.
    class ColorTweenCallback final : public Events::ScriptEvent<Color>
    {
        DEROZ_MANAGED_CLASS()
    };

    Color get_startColor() const { return m_StartColor; }
    void set_startColor(const Color value) { m_StartColor = value; }
    Color get_targetColor() const { return m_TargetColor; }
    void set_targetColor(const Color value) { m_TargetColor = value; }
    ColorTweenMode get_tweenMode() const { return m_TweenMode; }
    void set_tweenMode(const ColorTweenMode value) { m_TweenMode = value; }
    float get_duration() const { return m_Duration; }
    void set_duration(const float value) { m_Duration = value; }
    bool get_ignoreTimeScale() const { return m_IgnoreTimeScale; }
    void set_ignoreTimeScale(const bool value) { m_IgnoreTimeScale = value; }
    float GetDuration() const { return m_Duration; }
    bool GetIgnoreTimescale() const { return m_IgnoreTimeScale; }

    // The colour at the percentage (clamped to 0..1) to the callback; the
    // channels the mode keeps still come from the start colour.
    void TweenValue(float floatPercentage);
    // Makes the callback event on first use.
    void AddOnChangedCallback(Events::EventAction<Color>* callback);
    bool ValidTarget() const { return m_Target != nullptr; }

    ColorTweenCallback* m_Target;
    Color m_StartColor;
    Color m_TargetColor;
    ColorTweenMode m_TweenMode;
    float m_Duration;
    bool m_IgnoreTimeScale;
};

// A float moving from a start to a target value (a value record).
struct FloatTween
{
    class FloatTweenCallback final : public Events::ScriptEvent<float>
    {
        DEROZ_MANAGED_CLASS()
    };

    float get_startValue() const { return m_StartValue; }
    void set_startValue(const float value) { m_StartValue = value; }
    float get_targetValue() const { return m_TargetValue; }
    void set_targetValue(const float value) { m_TargetValue = value; }
    float get_duration() const { return m_Duration; }
    void set_duration(const float value) { m_Duration = value; }
    bool get_ignoreTimeScale() const { return m_IgnoreTimeScale; }
    void set_ignoreTimeScale(const bool value) { m_IgnoreTimeScale = value; }
    float GetDuration() const { return m_Duration; }
    bool GetIgnoreTimescale() const { return m_IgnoreTimeScale; }

    void TweenValue(float floatPercentage);
    void AddOnChangedCallback(Events::EventAction<float>* callback);
    bool ValidTarget() const { return m_Target != nullptr; }

    FloatTweenCallback* m_Target;
    float m_StartValue;
    float m_TargetValue;
    float m_Duration;
    bool m_IgnoreTimeScale;
};
} // namespace DerozEngine::UI
