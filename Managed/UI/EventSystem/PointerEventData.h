#pragma once

#include <cstdint>

#include "Managed/Engine/Math/Vector2.h"
#include "Managed/Engine/Math/Vector3.h"
#include "Managed/UI/EventSystem/BaseEventData.h"
#include "Managed/UI/EventSystem/RaycastResult.h"
#include "Platform/ManagedRuntime/ManagedList.h"

namespace DerozEngine
{
class Camera;
}

namespace DerozEngine::EventSystems
{
// One pointer (a touch or a mouse button) as its module tracks it; the
// module refills the record every frame instead of making a new one.
class PointerEventData final : public BaseEventData
{
    DEROZ_MANAGED_CLASS()

public:
    enum class InputButton : int32_t
    {
        Left = 0,
        Right = 1,
        Middle = 2,
    };

    // A mouse button's press state within one frame.
    enum class FramePressState : int32_t
    {
        Pressed = 0,
        Released = 1,
        PressedAndReleased = 2,
        NotChanged = 3,
    };

    void Construct(EventSystem* eventSystem);
    static PointerEventData* New(EventSystem* eventSystem);

    GameObject* get_pointerPress() const { return m_PointerPress; }
    // An object equal to the current one changes nothing; otherwise the old
    // value becomes lastPress.
    void set_pointerPress(GameObject* value);

    bool IsPointerMoving() const { return delta.get_sqrMagnitude() > 0.0f; }
    bool IsScrolling() const { return scrollDelta.get_sqrMagnitude() > 0.0f; }
    // The event cameras of the current and the press-time hit; null when the
    // hit's raycaster is gone.
    Camera* get_enterEventCamera() const;
    Camera* get_pressEventCamera() const;
    System::String* ToString() override;

    // Plain get/set properties.
    GameObject* get_pointerEnter() const { return pointerEnter; }
    void set_pointerEnter(GameObject* value) { pointerEnter = value; }
    GameObject* get_lastPress() const { return lastPress; }
    GameObject* get_rawPointerPress() const { return rawPointerPress; }
    void set_rawPointerPress(GameObject* value) { rawPointerPress = value; }
    GameObject* get_pointerDrag() const { return pointerDrag; }
    void set_pointerDrag(GameObject* value) { pointerDrag = value; }
    RaycastResult get_pointerCurrentRaycast() const { return pointerCurrentRaycast; }
    void set_pointerCurrentRaycast(const RaycastResult value) { pointerCurrentRaycast = value; }
    RaycastResult get_pointerPressRaycast() const { return pointerPressRaycast; }
    void set_pointerPressRaycast(const RaycastResult value) { pointerPressRaycast = value; }
    bool get_eligibleForClick() const { return eligibleForClick; }
    void set_eligibleForClick(const bool value) { eligibleForClick = value; }
    int32_t get_pointerId() const { return pointerId; }
    void set_pointerId(const int32_t value) { pointerId = value; }
    Vector2 get_position() const { return position; }
    void set_position(const Vector2 value) { position = value; }
    Vector2 get_delta() const { return delta; }
    void set_delta(const Vector2 value) { delta = value; }
    Vector2 get_pressPosition() const { return pressPosition; }
    void set_pressPosition(const Vector2 value) { pressPosition = value; }
    // Obsolete: nothing in the toolkit writes these two.
    Vector3 get_worldPosition() const { return worldPosition; }
    void set_worldPosition(const Vector3 value) { worldPosition = value; }
    Vector3 get_worldNormal() const { return worldNormal; }
    void set_worldNormal(const Vector3 value) { worldNormal = value; }
    float get_clickTime() const { return clickTime; }
    void set_clickTime(const float value) { clickTime = value; }
    int32_t get_clickCount() const { return clickCount; }
    void set_clickCount(const int32_t value) { clickCount = value; }
    Vector2 get_scrollDelta() const { return scrollDelta; }
    void set_scrollDelta(const Vector2 value) { scrollDelta = value; }
    bool get_useDragThreshold() const { return useDragThreshold; }
    void set_useDragThreshold(const bool value) { useDragThreshold = value; }
    bool get_dragging() const { return dragging; }
    void set_dragging(const bool value) { dragging = value; }
    InputButton get_button() const { return button; }
    void set_button(const InputButton value) { button = value; }

    // Registered fields, in declaration order.
    GameObject* m_PointerPress;
    // Every object the pointer is inside, in the order entered.
    System::Collections::Generic::List<GameObject*>* hovered;
    GameObject* pointerEnter;
    GameObject* lastPress;
    GameObject* rawPointerPress;
    GameObject* pointerDrag;
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    bool eligibleForClick;
    int32_t pointerId;
    Vector2 position;
    Vector2 delta;
    Vector2 pressPosition;
    Vector3 worldPosition;
    Vector3 worldNormal;
    float clickTime;
    int32_t clickCount;
    Vector2 scrollDelta;
    bool useDragThreshold;
    bool dragging;
    InputButton button;

    static constexpr const char* kWorldPositionObsoleteText =
        "Use either pointerCurrentRaycast.worldPosition or pointerPressRaycast.worldPosition";
    static constexpr const char* kWorldNormalObsoleteText =
        "Use either pointerCurrentRaycast.worldNormal or pointerPressRaycast.worldNormal";
};
} // namespace DerozEngine::EventSystems
