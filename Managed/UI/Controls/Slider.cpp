#include "Managed/UI/Controls/Slider.h"

#include "Managed/UI/Controls/AxisControl.h"

#include <cmath>

#include "Managed/Engine/Canvas/RectTransform.h"
#include "Managed/Engine/Canvas/RectTransformUtility.h"
#include "Managed/Engine/Math/Mathf.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/UI/EventSystem/AxisEventData.h"
#include "Managed/UI/EventSystem/PointerEventData.h"
#include "Managed/UI/Graphics/Image.h"
#include "Managed/UI/SetPropertyUtility.h"
#include "Managed/UI/UIObjectChecks.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"

namespace DerozEngine::UI
{
void Slider::Construct()
{
    m_Direction = Direction::LeftToRight;
    m_MinValue = 0.0f;
    m_MaxValue = 1.0f;
    m_WholeNumbers = false;
    m_Value = 0.0f;
    m_OnValueChanged = ManagedNew<SliderEvent>();
    m_OnValueChanged->Construct();
    m_Offset = Vector2::get_zero();
    Selectable::Construct();
}

void Slider::set_fillRect(RectTransform* value)
{
    if (SetPropertyUtility::SetClass(m_FillRect, value))
    {
        UpdateCachedReferences();
        UpdateVisuals();
    }
}

void Slider::set_handleRect(RectTransform* value)
{
    if (SetPropertyUtility::SetClass(m_HandleRect, value))
    {
        UpdateCachedReferences();
        UpdateVisuals();
    }
}

void Slider::set_direction(const Direction value)
{
    if (SetPropertyUtility::SetStruct(m_Direction, value))
        UpdateVisuals();
}

void Slider::set_minValue(const float value)
{
    if (SetPropertyUtility::SetStruct(m_MinValue, value))
    {
        Set(m_Value, true);
        UpdateVisuals();
    }
}

void Slider::set_maxValue(const float value)
{
    if (SetPropertyUtility::SetStruct(m_MaxValue, value))
    {
        Set(m_Value, true);
        UpdateVisuals();
    }
}

void Slider::set_wholeNumbers(const bool value)
{
    if (SetPropertyUtility::SetStruct(m_WholeNumbers, value))
    {
        Set(m_Value, true);
        UpdateVisuals();
    }
}

float Slider::get_value()
{
    return m_WholeNumbers ? std::nearbyint(m_Value) : m_Value;
}

void Slider::set_value(const float value)
{
    Set(value, true);
}

float Slider::get_normalizedValue()
{
    if (Mathf::Approximately(m_MinValue, m_MaxValue))
        return 0.0f;
    return Mathf::InverseLerp(m_MinValue, m_MaxValue, get_value());
}

void Slider::set_normalizedValue(const float value)
{
    set_value(Mathf::Lerp(m_MinValue, m_MaxValue, value));
}

int32_t Slider::get_axis() const
{
    return AxisControl::AxisOf(m_Direction);
}

bool Slider::get_reverseValue() const
{
    return AxisControl::IsReversed(m_Direction);
}

void Slider::OnEnable()
{
    Selectable::OnEnable();
    UpdateCachedReferences();
    Set(m_Value, false);
    UpdateVisuals();
}

void Slider::OnDisable()
{
    m_Tracker.Clear();
    Selectable::OnDisable();
}

void Slider::OnDidApplyAnimationProperties()
{
    m_Value = ClampValue(m_Value);
    float previous = get_normalizedValue();
    const int32_t axis = get_axis();
    if (!IsNone(m_FillContainerRect))
    {
        if (!IsNone(m_FillImage) && m_FillImage->get_type() == Image::Type::Filled)
            previous = m_FillImage->get_fillAmount();
        else
            previous = get_reverseValue() ? 1.0f - AxisControl::Along(m_FillRect->get_anchorMin(), axis)
                                          : AxisControl::Along(m_FillRect->get_anchorMax(), axis);
    }
    else if (!IsNone(m_HandleContainerRect))
    {
        previous = get_reverseValue() ? 1.0f - AxisControl::Along(m_HandleRect->get_anchorMin(), axis)
                                      : AxisControl::Along(m_HandleRect->get_anchorMin(), axis);
    }
    UpdateVisuals();
    if (previous != get_normalizedValue())
        m_OnValueChanged->Invoke(m_Value);
}

void Slider::UpdateCachedReferences()
{
    if (!IsNone(m_FillRect))
    {
        m_FillTransform = m_FillRect->get_transform();
        m_FillImage = m_FillTransform->GetComponent<Image>();
        if (!IsNone(m_FillTransform->get_parent()))
            m_FillContainerRect = m_FillTransform->get_parent()->GetComponent<RectTransform>();
    }
    else
    {
        m_FillContainerRect = nullptr;
        m_FillImage = nullptr;
    }

    if (!IsNone(m_HandleRect))
    {
        m_HandleTransform = m_HandleRect->get_transform();
        if (!IsNone(m_HandleTransform->get_parent()))
            m_HandleContainerRect = m_HandleTransform->get_parent()->GetComponent<RectTransform>();
    }
    else
        m_HandleContainerRect = nullptr;
}

float Slider::ClampValue(const float input)
{
    const float clamped = Mathf::Clamp(input, m_MinValue, m_MaxValue);
    return m_WholeNumbers ? std::nearbyint(clamped) : clamped;
}

void Slider::Set(const float input, const bool sendCallback)
{
    const float newValue = ClampValue(input);
    if (m_Value == newValue)
        return;
    m_Value = newValue;
    UpdateVisuals();
    if (sendCallback)
        m_OnValueChanged->Invoke(newValue);
}

void Slider::OnRectTransformDimensionsChange()
{
    Selectable::OnRectTransformDimensionsChange();
    if (IsActive())
        UpdateVisuals();
}

void Slider::UpdateVisuals()
{
    m_Tracker.Clear();
    const float normalized = get_normalizedValue();
    const int32_t axis = get_axis();
    if (!IsNone(m_FillContainerRect))
    {
        Vector2 anchorMin = Vector2::get_zero();
        Vector2 anchorMax = Vector2::get_one();
        if (!IsNone(m_FillImage) && m_FillImage->get_type() == Image::Type::Filled)
            m_FillImage->set_fillAmount(normalized);
        else if (get_reverseValue())
            AxisControl::SetAlong(anchorMin, axis, 1.0f - normalized);
        else
            AxisControl::SetAlong(anchorMax, axis, normalized);
        m_FillRect->set_anchorMin(anchorMin);
        m_FillRect->set_anchorMax(anchorMax);
    }

    if (!IsNone(m_HandleContainerRect))
    {
        Vector2 anchorMin = Vector2::get_zero();
        Vector2 anchorMax = Vector2::get_one();
        const float at = get_reverseValue() ? 1.0f - normalized : normalized;
        AxisControl::SetAlong(anchorMin, axis, at);
        AxisControl::SetAlong(anchorMax, axis, at);
        m_HandleRect->set_anchorMin(anchorMin);
        m_HandleRect->set_anchorMax(anchorMax);
    }
}

void Slider::UpdateDrag(EventSystems::PointerEventData* eventData, Camera* cam)
{
    RectTransform* const clickRect = m_HandleContainerRect != nullptr ? m_HandleContainerRect : m_FillContainerRect;
    const int32_t axis = get_axis();
    if (IsNone(clickRect) || !(AxisControl::Along(clickRect->get_rect().get_size(), axis) > 0.0f))
        return;
    Vector2 localCursor;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(clickRect, eventData->get_position(), cam,
                                                                  &localCursor))
        return;
    const Rect rect = clickRect->get_rect();
    localCursor = localCursor - rect.get_position();
    const float v =
        Mathf::Clamp01(AxisControl::Along(localCursor - m_Offset, axis) / AxisControl::Along(rect.get_size(), axis));
    set_normalizedValue(get_reverseValue() ? 1.0f - v : v);
}

bool Slider::MayDrag(EventSystems::PointerEventData* eventData)
{
    return IsActive() && IsInteractable() &&
           eventData->get_button() == EventSystems::PointerEventData::InputButton::Left;
}

void Slider::OnPointerDown(EventSystems::PointerEventData* eventData)
{
    if (!MayDrag(eventData))
        return;
    Selectable::OnPointerDown(eventData);
    m_Offset = Vector2::get_zero();
    if (!IsNone(m_HandleContainerRect) &&
        RectTransformUtility::RectangleContainsScreenPoint(m_HandleRect, eventData->get_position(),
                                                           eventData->get_enterEventCamera()))
    {
        Vector2 localMousePos;
        if (RectTransformUtility::ScreenPointToLocalPointInRectangle(m_HandleRect, eventData->get_position(),
                                                                     eventData->get_pressEventCamera(), &localMousePos))
            m_Offset = localMousePos;
    }
    else
        UpdateDrag(eventData, eventData->get_pressEventCamera());
}

void Slider::OnDrag(EventSystems::PointerEventData* eventData)
{
    if (!MayDrag(eventData))
        return;
    UpdateDrag(eventData, eventData->get_pressEventCamera());
}

void Slider::OnMove(EventSystems::AxisEventData* eventData)
{
    AxisControl::Move(this, eventData);
}

Selectable* Slider::FindSelectableOnLeft()
{
    return AxisControl::KeepsAxis(m_Navigation, get_axis(), 0) ? nullptr : Selectable::FindSelectableOnLeft();
}

Selectable* Slider::FindSelectableOnRight()
{
    return AxisControl::KeepsAxis(m_Navigation, get_axis(), 0) ? nullptr : Selectable::FindSelectableOnRight();
}

Selectable* Slider::FindSelectableOnUp()
{
    return AxisControl::KeepsAxis(m_Navigation, get_axis(), 1) ? nullptr : Selectable::FindSelectableOnUp();
}

Selectable* Slider::FindSelectableOnDown()
{
    return AxisControl::KeepsAxis(m_Navigation, get_axis(), 1) ? nullptr : Selectable::FindSelectableOnDown();
}

void Slider::OnInitializePotentialDrag(EventSystems::PointerEventData* eventData)
{
    eventData->set_useDragThreshold(false);
}

void Slider::SetDirection(const Direction direction, const bool includeRectLayouts)
{
    AxisControl::ChangeDirection(this, direction, includeRectLayouts);
}
} // namespace DerozEngine::UI
