#pragma once

#include <cstdint>

#include "Managed/Engine/Canvas/DrivenPropertyTracker.h"
#include "Managed/Engine/Core/ScriptEvent.h"
#include "Managed/Engine/Math/Vector2.h"
#include "Managed/UI/Controls/Selectable.h"
#include "Managed/UI/Graphics/ICanvasElement.h"
#include "Platform/ManagedRuntime/ManagedIterator.h"

namespace DerozEngine
{
class Coroutine;
class RectTransform;
} // namespace DerozEngine

namespace DerozEngine::UI
{
// A value in 0..1 (optionally in steps) shown by a handle that covers the
// fraction `size` of its track. Dragging moves the handle; a press on the
// track steps one handle length towards the pointer every frame while held.
class Scrollbar : public Selectable,
                  public EventSystems::IBeginDragHandler,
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

    class ScrollEvent final : public Events::ScriptEvent<float>
    {
        DEROZ_MANAGED_CLASS()
    };

    // Left to right, size 0.2, continuous, a new event; then the
    // selectable's.
    void Construct();

    RectTransform* get_handleRect() const { return m_HandleRect; }
    void set_handleRect(RectTransform* value);
    Direction get_direction() const { return m_Direction; }
    void set_direction(Direction value);
    // Quantised to the steps (half to even) when there are two or more.
    float get_value();
    void set_value(const float value) { Set(value, true); }
    void Set(const float input) { Set(input, true); }
    void Set(float input, bool sendCallback);
    float get_size() const { return m_Size; }
    void set_size(float value);
    int32_t get_numberOfSteps() const { return m_NumberOfSteps; }
    void set_numberOfSteps(int32_t value);
    ScrollEvent* get_onValueChanged() const { return m_OnValueChanged; }
    void set_onValueChanged(ScrollEvent* value) { m_OnValueChanged = value; }
    float get_stepSize() const { return m_NumberOfSteps > 1 ? 1.0f / static_cast<float>(m_NumberOfSteps - 1) : 0.1f; }
    int32_t get_axis() const;
    bool get_reverseValue() const;

    void Rebuild(CanvasUpdate executing) override { (void)executing; }
    void LayoutComplete() override {}
    void GraphicUpdateComplete() override {}
    Transform* get_transform() override { return Component::get_transform(); }
    bool IsDestroyed() override { return UIBehaviour::IsDestroyed(); }

    void OnEnable() override;
    void OnDisable() override;
    void OnRectTransformDimensionsChange() override;
    void OnBeginDrag(EventSystems::PointerEventData* eventData) override;
    void OnDrag(EventSystems::PointerEventData* eventData) override;
    void OnPointerDown(EventSystems::PointerEventData* eventData) override;
    void OnPointerUp(EventSystems::PointerEventData* eventData) override;
    void OnMove(EventSystems::AxisEventData* eventData) override;
    void OnInitializePotentialDrag(EventSystems::PointerEventData* eventData) override;
    Selectable* FindSelectableOnLeft() override;
    Selectable* FindSelectableOnRight() override;
    Selectable* FindSelectableOnUp() override;
    Selectable* FindSelectableOnDown() override;

    // As the slider's: the direction, then with the layouts the axes and the
    // flip on the new axis.
    void SetDirection(Direction direction, bool includeRectLayouts);

    // Registered fields, in declaration order.
    RectTransform* m_HandleRect;
    Direction m_Direction;
    float m_Value;
    float m_Size;
    int32_t m_NumberOfSteps;
    ScrollEvent* m_OnValueChanged;
    RectTransform* m_ContainerRect;
    Vector2 m_Offset;
    DrivenPropertyTracker m_Tracker;
    Coroutine* m_PointerDownRepeat;
    bool isPointerDownAndNotDragging;

private:
    void UpdateCachedReferences();
    void UpdateVisuals();
    void UpdateDrag(EventSystems::PointerEventData* eventData);
    bool MayDrag(EventSystems::PointerEventData* eventData);
    // Steps towards the pointer every frame while it is held off the handle.
    ManagedIterator ClickRepeat(EventSystems::PointerEventData* eventData);
};
} // namespace DerozEngine::UI
