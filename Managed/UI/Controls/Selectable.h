#pragma once

#include <cstdint>

#include "Managed/Engine/Math/Vector2.h"
#include "Managed/Engine/Math/Vector3.h"
#include "Managed/UI/Controls/SelectableRecords.h"
#include "Managed/UI/EventSystem/EventInterfaces.h"
#include "Managed/UI/EventSystem/UIBehaviour.h"
#include "Platform/ManagedRuntime/ManagedList.h"

namespace DerozEngine
{
class Animator;
class CanvasGroup;
class RectTransform;
} // namespace DerozEngine

namespace DerozEngine::UI
{
class Graphic;
class Image;

// Base of every interactive control. Tracks the pointer and the selection,
// derives one of four looks from them and shows it by tinting a graphic,
// swapping an image's sprite or firing an animator trigger; answers move
// events with a neighbour, set explicitly or found by a geometric search
// over every enabled selectable. Main thread only.
class Selectable : public EventSystems::UIBehaviour,
                   public EventSystems::IMoveHandler,
                   public EventSystems::IPointerDownHandler,
                   public EventSystems::IPointerUpHandler,
                   public EventSystems::IPointerEnterHandler,
                   public EventSystems::IPointerExitHandler,
                   public EventSystems::ISelectHandler,
                   public EventSystems::IDeselectHandler
{
    DEROZ_MANAGED_CLASS()

public:
    enum class Transition : int32_t
    {
        None = 0,
        ColorTint = 1,
        SpriteSwap = 2,
        Animation = 3,
    };

    enum class SelectionState : int32_t
    {
        Normal = 0,
        Highlighted = 1,
        Pressed = 2,
        Disabled = 3,
    };

    using SelectableList = System::Collections::Generic::List<Selectable*>;
    using CanvasGroupList = System::Collections::Generic::List<CanvasGroup*>;

    // Field initialisers: automatic navigation, the colour tint with the
    // default colours, new trigger names, interactable.
    void Construct();

    // The enabled selectables, in enable order: the list itself.
    static SelectableList* get_allSelectables();

    Navigation get_navigation() const { return m_Navigation; }
    void set_navigation(Navigation value);
    Transition get_transition() const { return m_Transition; }
    void set_transition(Transition value);
    ColorBlock get_colors() const { return m_Colors; }
    void set_colors(ColorBlock value);
    SpriteState get_spriteState() const { return m_SpriteState; }
    void set_spriteState(SpriteState value);
    AnimationTriggers* get_animationTriggers() const { return m_AnimationTriggers; }
    void set_animationTriggers(AnimationTriggers* value);
    Graphic* get_targetGraphic() const { return m_TargetGraphic; }
    void set_targetGraphic(Graphic* value);
    bool get_interactable() const { return m_Interactable; }
    // A change to true while this control is selected clears the selection.
    void set_interactable(bool value);
    bool get_isPointerInside() const { return m_IsPointerInside; }
    void set_isPointerInside(const bool value) { m_IsPointerInside = value; }
    bool get_isPointerDown() const { return m_IsPointerDown; }
    void set_isPointerDown(const bool value) { m_IsPointerDown = value; }
    bool get_hasSelection() const { return m_HasSelection; }
    void set_hasSelection(const bool value) { m_HasSelection = value; }
    // The target graphic when it is an image.
    Image* get_image();
    void set_image(Image* value);
    Animator* get_animator();
    SelectionState get_currentSelectionState() const { return m_CurrentSelectionState; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDidApplyAnimationProperties() override;
    void OnCanvasGroupChanged() override;

    void OnMove(EventSystems::AxisEventData* eventData) override;
    void OnPointerDown(EventSystems::PointerEventData* eventData) override;
    void OnPointerUp(EventSystems::PointerEventData* eventData) override;
    void OnPointerEnter(EventSystems::PointerEventData* eventData) override;
    void OnPointerExit(EventSystems::PointerEventData* eventData) override;
    void OnSelect(EventSystems::BaseEventData* eventData) override;
    void OnDeselect(EventSystems::BaseEventData* eventData) override;

    // Its own flag and every canvas group above it.
    virtual bool IsInteractable();
    virtual void InstantClearState();
    virtual void DoStateTransition(SelectionState state, bool instant);
    virtual Selectable* FindSelectableOnLeft();
    virtual Selectable* FindSelectableOnRight();
    virtual Selectable* FindSelectableOnUp();
    virtual Selectable* FindSelectableOnDown();
    virtual void Select();

    // The enabled, interactable, navigable selectable best placed in the
    // world direction from this control's edge: the largest cosine over
    // distance; ties keep the earlier one.
    Selectable* FindSelectable(Vector3 dir);
    // The rectangle's edge point in the direction (larger component scaled
    // to 1); zero for none.
    static Vector3 GetPointOnRectEdge(RectTransform* rect, Vector2 dir);

    bool IsPressed();
    // Obsolete: "Is Pressed no longer requires eventData".
    bool IsPressed(EventSystems::BaseEventData* eventData) { return (void)eventData, IsPressed(); }
    bool IsHighlighted(EventSystems::BaseEventData* eventData);
    void UpdateSelectionState(EventSystems::BaseEventData* eventData);
    void EvaluateAndTransitionToSelectionState(EventSystems::BaseEventData* eventData);
    void InternalEvaluateAndTransitionToSelectionState(bool instant);

    static constexpr char kIsPressedObsoleteText[] = "Is Pressed no longer requires eventData";

    static SelectableList* s_List;

    // Registered fields, in declaration order.
    Navigation m_Navigation;
    Transition m_Transition;
    ColorBlock m_Colors;
    SpriteState m_SpriteState;
    AnimationTriggers* m_AnimationTriggers;
    bool m_Interactable;
    Graphic* m_TargetGraphic;
    bool m_GroupsAllowInteraction;
    SelectionState m_CurrentSelectionState;
    CanvasGroupList* m_CanvasGroupCache;
    bool m_IsPointerInside;
    bool m_IsPointerDown;
    bool m_HasSelection;

protected:
    void OnSetProperty();
    void Navigate(EventSystems::AxisEventData* eventData, Selectable* selectable);
    void StartColorTween(Color targetColor, bool instant);
    void DoSpriteSwap(Sprite* newSprite);
    void TriggerAnimation(System::String* triggername);
};
} // namespace DerozEngine::UI
