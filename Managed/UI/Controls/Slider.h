#pragma once

#include <cstdint>

#include "Managed/Engine/Canvas/DrivenPropertyTracker.h"
#include "Managed/Engine/Core/ScriptEvent.h"
#include "Managed/Engine/Math/Vector2.h"
#include "Managed/UI/Controls/Selectable.h"
#include "Managed/UI/Graphics/ICanvasElement.h"

namespace DerozEngine
{
class Camera;
class RectTransform;
class Transform;
} // namespace DerozEngine

namespace DerozEngine::UI
{
class Image;

// A value between a minimum and a maximum (optionally whole numbers), shown
// by the anchors of a fill and a handle (or a filled image's fill amount);
// changed by pressing or dragging in its area, by moves along its axis and
// from code, each change reported with the new value.
class Slider : public Selectable,
               public EventSystems::IDragHandler,
               public EventSystems::IInitializePotentialDragHandler,
               public ICanvasElement
{
    DEROZ_MANAGED_CLASS()

public:
    enum class Direction : int32_t
    {
        LeftToRight = 0,
        RightToLeft = 1,
        BottomToTop = 2,
        TopToBottom = 3,
    };

    class SliderEvent final : public Events::ScriptEvent<float>
    {
        DEROZ_MANAGED_CLASS()
    };

    // Left to right over 0..1, a new event; then the selectable's.
    void Construct();

    RectTransform* get_fillRect() const { return m_FillRect; }
    void set_fillRect(RectTransform* value);
    RectTransform* get_handleRect() const { return m_HandleRect; }
    void set_handleRect(RectTransform* value);
    Direction get_direction() const { return m_Direction; }
    void set_direction(Direction value);
    float get_minValue() const { return m_MinValue; }
    void set_minValue(float value);
    float get_maxValue() const { return m_MaxValue; }
    void set_maxValue(float value);
    bool get_wholeNumbers() const { return m_WholeNumbers; }
    void set_wholeNumbers(bool value);
    // Whole numbers round half to even.
    virtual float get_value();
    virtual void set_value(float value);
    void Set(const float input) { Set(input, true); }
    virtual void Set(float input, bool sendCallback);
    // 0 when the limits are (nearly) equal.
    float get_normalizedValue();
    void set_normalizedValue(float value);
    SliderEvent* get_onValueChanged() const { return m_OnValueChanged; }
    void set_onValueChanged(SliderEvent* value) { m_OnValueChanged = value; }
    float get_stepSize() const { return m_WholeNumbers ? 1.0f : (m_MaxValue - m_MinValue) * 0.1f; }
    int32_t get_axis() const;
    bool get_reverseValue() const;

    void Rebuild(CanvasUpdate executing) override { (void)executing; }
    void LayoutComplete() override {}
    void GraphicUpdateComplete() override {}
    Transform* get_transform() override { return Component::get_transform(); }
    bool IsDestroyed() override { return UIBehaviour::IsDestroyed(); }

    void OnEnable() override;
    void OnDisable() override;
    void OnDidApplyAnimationProperties() override;
    void OnRectTransformDimensionsChange() override;
    void OnPointerDown(EventSystems::PointerEventData* eventData) override;
    void OnDrag(EventSystems::PointerEventData* eventData) override;
    void OnMove(EventSystems::AxisEventData* eventData) override;
    void OnInitializePotentialDrag(EventSystems::PointerEventData* eventData) override;
    Selectable* FindSelectableOnLeft() override;
    Selectable* FindSelectableOnRight() override;
    Selectable* FindSelectableOnUp() override;
    Selectable* FindSelectableOnDown() override;

    // Sets the direction; with the layouts, flips this rect's axes when the
    // axis changed, then its layout on the new axis when the reversal did.
    void SetDirection(Direction direction, bool includeRectLayouts);

    // Registered fields, in declaration order.
    RectTransform* m_FillRect;
    RectTransform* m_HandleRect;
    Direction m_Direction;
    float m_MinValue;
    float m_MaxValue;
    bool m_WholeNumbers;
    float m_Value;
    SliderEvent* m_OnValueChanged;
    Image* m_FillImage;
    Transform* m_FillTransform;
    RectTransform* m_FillContainerRect;
    Transform* m_HandleTransform;
    RectTransform* m_HandleContainerRect;
    Vector2 m_Offset;
    DrivenPropertyTracker m_Tracker;

private:
    void UpdateCachedReferences();
    float ClampValue(float input);
    void UpdateVisuals();
    void UpdateDrag(EventSystems::PointerEventData* eventData, Camera* cam);
    bool MayDrag(EventSystems::PointerEventData* eventData);
};
} // namespace DerozEngine::UI
