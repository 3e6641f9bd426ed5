#include "Managed/UI/Graphics/ColorTween.h"

#include "Managed/Engine/Math/Mathf.h"

namespace DerozEngine::UI
{
void ColorTween::TweenValue(const float floatPercentage)
{
    if (!ValidTarget())
        return;
    Color newColor = Color::Lerp(m_StartColor, m_TargetColor, floatPercentage);
    if (m_TweenMode == ColorTweenMode::Alpha)
    {
        newColor.r = m_StartColor.r;
        newColor.g = m_StartColor.g;
        newColor.b = m_StartColor.b;
    }
    else if (m_TweenMode == ColorTweenMode::RGB)
        newColor.a = m_StartColor.a;
    m_Target->Invoke(newColor);
}

void ColorTween::AddOnChangedCallback(Events::EventAction<Color>* callback)
{
    if (m_Target == nullptr)
    {
        m_Target = ManagedNew<ColorTweenCallback>();
        m_Target->Construct();
    }
    m_Target->AddListener(callback);
}

void FloatTween::TweenValue(const float floatPercentage)
{
    if (!ValidTarget())
        return;
    m_Target->Invoke(m_StartValue + (m_TargetValue - m_StartValue) * Mathf::Clamp01(floatPercentage));
}

void FloatTween::AddOnChangedCallback(Events::EventAction<float>* callback)
{
    if (m_Target == nullptr)
    {
        m_Target = ManagedNew<FloatTweenCallback>();
        m_Target->Construct();
    }
    m_Target->AddListener(callback);
}
} // namespace DerozEngine::UI
