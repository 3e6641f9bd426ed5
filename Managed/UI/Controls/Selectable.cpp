/*
 * Tracks how a control is being interacted with and shows it as a colour tint, a sprite swap or an
 * animator trigger. Pointer and selection events set three flags (inside, down, selected);
 * UpdateSelectionState reduces them to one state, and DoStateTransition draws it. Property setters
 * skip the flags and redraw the stored state. Enabled controls sit in one shared list, which
 * directional moves search for the best neighbour. Being non-interactable is laid over the stored
 * state at drawing time instead of replacing it.
 */
#include "Managed/UI/Controls/Selectable.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "Managed/Engine/Animation/Animator.h"
#include "Managed/Engine/Canvas/CanvasGroup.h"
#include "Managed/Engine/Canvas/RectTransform.h"
#include "Managed/Engine/Math/Quaternion.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Rendering/Sprite.h"
#include "Managed/UI/EventSystem/AxisEventData.h"
#include "Managed/UI/EventSystem/EventSystem.h"
#include "Managed/UI/EventSystem/PointerEventData.h"
#include "Managed/UI/Graphics/Graphic.h"
#include "Managed/UI/Graphics/Image.h"
#include "Managed/UI/SetPropertyUtility.h"
#include "Managed/UI/UIObjectChecks.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedString.h"

namespace DerozEngine::UI
{
namespace
{
Color ColorFromBytes(const float r, const float g, const float b, const float a)
{
    return Color{r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}

// The arithmetic is unsigned, so overflow wraps in a defined way; the result is then cast to
// signed and may be negative.
int32_t HashBytes(const void* data, const size_t size)
{
    // FNV-1a over the value's bytes.
    uint32_t hash = 2166136261u;
    const unsigned char* const bytes = static_cast<const unsigned char*>(data);
    for (size_t index = 0; index < size; ++index)
        hash = (hash ^ bytes[index]) * 16777619u;
    return static_cast<int32_t>(hash);
}
} // namespace

ColorBlock ColorBlock::get_defaultColorBlock()
{
    ColorBlock block{};
    block.m_NormalColor = ColorFromBytes(255, 255, 255, 255);
    block.m_HighlightedColor = ColorFromBytes(245, 245, 245, 255);
    block.m_PressedColor = ColorFromBytes(200, 200, 200, 255);
    // The same grey as pressed, 200 / 255 or about 0.78, but at about half opacity: 128 / 255 is
    // roughly 0.5.
    block.m_DisabledColor = ColorFromBytes(200, 200, 200, 128);
    block.m_ColorMultiplier = 1.0f;
    block.m_FadeDuration = 0.1f;
    return block;
}

bool ColorBlock::Equals(const ColorBlock& other) const
{
    return Color::op_Equality(m_NormalColor, other.m_NormalColor) &&
           Color::op_Equality(m_HighlightedColor, other.m_HighlightedColor) &&
           Color::op_Equality(m_PressedColor, other.m_PressedColor) &&
           Color::op_Equality(m_DisabledColor, other.m_DisabledColor) && m_ColorMultiplier == other.m_ColorMultiplier &&
           m_FadeDuration == other.m_FadeDuration;
}

int32_t ColorBlock::GetHashCode() const
{
    return HashBytes(this, sizeof(ColorBlock));
}

bool SpriteState::Equals(const SpriteState& other) const
{
    return SameObject(m_HighlightedSprite, other.m_HighlightedSprite) &&
           SameObject(m_PressedSprite, other.m_PressedSprite) && SameObject(m_DisabledSprite, other.m_DisabledSprite);
}

void AnimationTriggers::Construct()
{
    m_NormalTrigger = System::String::NewUtf8(kDefaultNormalTrigger);
    m_HighlightedTrigger = System::String::NewUtf8(kDefaultHighlightedTrigger);
    m_PressedTrigger = System::String::NewUtf8(kDefaultPressedTrigger);
    m_DisabledTrigger = System::String::NewUtf8(kDefaultDisabledTrigger);
}

// Allocation and construction are separate steps, so going through here is what guarantees that
// the four trigger names are filled in.
AnimationTriggers* AnimationTriggers::New()
{
    AnimationTriggers* const triggers = ManagedNew<AnimationTriggers>();
    triggers->Construct();
    return triggers;
}

Navigation Navigation::get_defaultNavigation()
{
    Navigation navigation{};
    navigation.m_Mode = Mode::Automatic;
    return navigation;
}

bool Navigation::Equals(const Navigation& other) const
{
    return m_Mode == other.m_Mode && SameObject(m_SelectOnUp, other.m_SelectOnUp) &&
           SameObject(m_SelectOnDown, other.m_SelectOnDown) && SameObject(m_SelectOnLeft, other.m_SelectOnLeft) &&
           SameObject(m_SelectOnRight, other.m_SelectOnRight);
}

Selectable::SelectableList* Selectable::s_List = nullptr;

// Created on first use and shared by all selectables. Callers get the live list, which OnEnable
// and OnDisable change, so an index into it does not stay valid across those calls.
Selectable::SelectableList* Selectable::get_allSelectables()
{
    if (s_List == nullptr)
    {
        s_List = ManagedNew<SelectableList>();
        s_List->Construct();
    }
    return s_List;
}

void Selectable::Construct()
{
    m_Navigation = Navigation::get_defaultNavigation();
    m_Transition = Transition::ColorTint;
    m_Colors = ColorBlock::get_defaultColorBlock();
    m_SpriteState = SpriteState{};
    m_AnimationTriggers = AnimationTriggers::New();
    m_Interactable = true;
    // Assumed allowed until OnCanvasGroupChanged finds a group that says otherwise.
    m_GroupsAllowInteraction = true;
    m_CurrentSelectionState = SelectionState::Normal;
    // Allocated once and refilled by each walk in OnCanvasGroupChanged, which avoids a new list
    // per ancestor.
    m_CanvasGroupCache = ManagedNew<CanvasGroupList>();
    m_CanvasGroupCache->Construct();
}

void Selectable::set_navigation(const Navigation value)
{
    // Like the setters below, this redraws just when the utility reports a real change, so
    // assigning an equal value does not restart a fade or trigger.
    if (SetPropertyUtility::SetStruct(m_Navigation, value))
        OnSetProperty();
}

void Selectable::set_transition(const Transition value)
{
    if (SetPropertyUtility::SetStruct(m_Transition, value))
        OnSetProperty();
}

void Selectable::set_colors(const ColorBlock value)
{
    if (SetPropertyUtility::SetStruct(m_Colors, value))
        OnSetProperty();
}

void Selectable::set_spriteState(const SpriteState value)
{
    if (SetPropertyUtility::SetStruct(m_SpriteState, value))
        OnSetProperty();
}

void Selectable::set_animationTriggers(AnimationTriggers* value)
{
    if (SetPropertyUtility::SetClass(m_AnimationTriggers, value))
        OnSetProperty();
}

void Selectable::set_targetGraphic(Graphic* value)
{
    if (SetPropertyUtility::SetClass(m_TargetGraphic, value))
        OnSetProperty();
}

void Selectable::set_interactable(const bool value)
{
    if (!SetPropertyUtility::SetStruct(m_Interactable, value))
        return;
    EventSystems::EventSystem* const current = EventSystems::EventSystem::get_current();
    if (value && !IsNone(current) && SameObject(current->get_currentSelectedGameObject(), get_gameObject()))
        current->SetSelectedGameObject(nullptr);
    OnSetProperty();
}

// Null when the target graphic is unset or is some other kind of graphic; DoSpriteSwap relies on
// that to do nothing.
Image* Selectable::get_image()
{
    return dynamic_cast<Image*>(m_TargetGraphic);
}

void Selectable::set_image(Image* value)
{
    // Stores the graphic without redrawing, unlike set_targetGraphic. The new image takes on the
    // current look at the next transition.
    m_TargetGraphic = value;
}

Animator* Selectable::get_animator()
{
    return GetComponent<Animator>();
}

void Selectable::Awake()
{
    // A graphic that was already assigned wins; the lookup on the same object is a fallback.
    if (IsNone(m_TargetGraphic))
        m_TargetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable()
{
    UIBehaviour::OnEnable();
    get_allSelectables()->Add(this);
    // InstantClearState drops the selection flag on disabling, so a control normally comes back as
    // Normal. OnSelect records the flag even on an inactive control, and in that case it comes
    // back Highlighted.
    m_CurrentSelectionState = m_HasSelection ? SelectionState::Highlighted : SelectionState::Normal;
    // Instant, so that the control appears in its state at once instead of fading into it.
    InternalEvaluateAndTransitionToSelectionState(true);
}

void Selectable::OnDisable()
{
    // Leaving the list first means a navigation search can no longer pick this control while it
    // shuts down.
    get_allSelectables()->Remove(this);
    InstantClearState();
    UIBehaviour::OnDisable();
}

// Redraws the stored state with the new settings, using the normal fade. The pointer and selection
// flags are not evaluated again.
void Selectable::OnSetProperty()
{
    InternalEvaluateAndTransitionToSelectionState(false);
}

void Selectable::OnDidApplyAnimationProperties()
{
    // Animation writes the fields directly and bypasses the setters, so the redraw they would have
    // caused is done here.
    InternalEvaluateAndTransitionToSelectionState(false);
}

// Walks from this object up through its ancestors to find out whether canvas groups permit
// interaction. One non-interactable group is enough to forbid it.
void Selectable::OnCanvasGroupChanged()
{
    bool allow = true;
    for (Transform* t = get_transform(); !IsNone(t); t = t->get_parent())
    {
        t->GetComponents<CanvasGroup>(m_CanvasGroupCache);
        bool stop = false;
        for (int32_t index = 0; index < m_CanvasGroupCache->get_Count(); ++index)
        {
            CanvasGroup* const group = m_CanvasGroupCache->get_Item(index);
            if (!group->get_interactable())
            {
                allow = false;
                stop = true;
            }
            // Ends the climb after this object's own groups have been looked at. If the parent has
            // an interactable group that ignores its parents, a non-interactable group on the
            // grandparent is not reached and interaction stays allowed.
            if (group->get_ignoreParentGroups())
                stop = true;
        }
        if (stop)
            break;
    }
    // Redraws just on a change, as this callback may also come for group changes that do not
    // affect interaction.
    if (allow != m_GroupsAllowInteraction)
    {
        m_GroupsAllowInteraction = allow;
        OnSetProperty();
    }
}

bool Selectable::IsInteractable()
{
    return m_GroupsAllowInteraction && m_Interactable;
}

void Selectable::InstantClearState()
{
    // Read for every transition kind, so m_AnimationTriggers must be set even when no animation is
    // used. DoStateTransition has the same requirement for its four named states.
    System::String* const triggerName = NullCheck(m_AnimationTriggers)->get_normalTrigger();
    m_IsPointerInside = false;
    m_IsPointerDown = false;
    m_HasSelection = false;
    // Applies the neutral look directly. Going through DoStateTransition would lose the reset on
    // an inactive object, because of its hierarchy test.
    switch (m_Transition)
    {
    case Transition::ColorTint:
        StartColorTween(Color::get_white(), true);
        break;
    case Transition::SpriteSwap:
        // A null override lets the image show its own sprite again.
        DoSpriteSwap(nullptr);
        break;
    case Transition::Animation:
        TriggerAnimation(triggerName);
        break;
    case Transition::None:
        break;
    }
}

// Collects the tint, sprite and trigger for the state first, then applies the one that
// m_Transition selects. The stored state is not changed here.
void Selectable::DoStateTransition(const SelectionState state, const bool instant)
{
    Color tintColor;
    // Stays null for Normal, which removes the override and brings back the image's own sprite.
    Sprite* transitionSprite = nullptr;
    System::String* triggerName = nullptr;
    AnimationTriggers* const triggers = m_AnimationTriggers;
    switch (state)
    {
    case SelectionState::Normal:
        tintColor = m_Colors.m_NormalColor;
        triggerName = NullCheck(triggers)->get_normalTrigger();
        break;
    case SelectionState::Highlighted:
        tintColor = m_Colors.m_HighlightedColor;
        transitionSprite = m_SpriteState.m_HighlightedSprite;
        triggerName = NullCheck(triggers)->get_highlightedTrigger();
        break;
    case SelectionState::Pressed:
        tintColor = m_Colors.m_PressedColor;
        transitionSprite = m_SpriteState.m_PressedSprite;
        triggerName = NullCheck(triggers)->get_pressedTrigger();
        break;
    case SelectionState::Disabled:
        tintColor = m_Colors.m_DisabledColor;
        transitionSprite = m_SpriteState.m_DisabledSprite;
        triggerName = NullCheck(triggers)->get_disabledTrigger();
        break;
    default:
        tintColor = Color::get_black();
        triggerName = System::String::NewUtf8("");
        break;
    }

    // Nothing is drawn while the object is inactive; OnEnable draws the state when it comes back.
    if (!get_gameObject()->get_activeInHierarchy())
        return;

    switch (m_Transition)
    {
    case Transition::ColorTint:
        // The multiplier scales the tint before the fade: a pressed grey of 0.78 with a multiplier
        // of 0.5 becomes 0.39.
        StartColorTween(tintColor * m_Colors.m_ColorMultiplier, instant);
        break;
    case Transition::SpriteSwap:
        DoSpriteSwap(transitionSprite);
        break;
    case Transition::Animation:
        TriggerAnimation(triggerName);
        break;
    case Transition::None:
        break;
    }
}

void Selectable::StartColorTween(const Color targetColor, const bool instant)
{
    if (IsNone(m_TargetGraphic))
        return;
    // Zero duration makes the change immediate; otherwise the fade takes m_FadeDuration, 0.1 by
    // default.
    m_TargetGraphic->CrossFadeColor(targetColor, instant ? 0.0f : m_Colors.m_FadeDuration, true, true);
}

void Selectable::DoSpriteSwap(Sprite* newSprite)
{
    Image* const target = get_image();
    if (IsNone(target))
        return;
    target->set_overrideSprite(newSprite);
}

void Selectable::TriggerAnimation(System::String* triggername)
{
    Animator* const animator = get_animator();
    if (IsNone(animator) || !animator->get_isActiveAndEnabled() || IsNone(animator->get_runtimeAnimatorController()) ||
        System::String::IsNullOrEmpty(triggername))
        return;
    AnimationTriggers* const triggers = NullCheck(m_AnimationTriggers);
    // An animator trigger stays set until a transition consumes it, so one left over from an
    // earlier state could fire later. All four are reset before the new one is set; the other
    // order would wipe the new one too.
    animator->ResetTrigger(triggers->get_normalTrigger());
    animator->ResetTrigger(triggers->get_pressedTrigger());
    animator->ResetTrigger(triggers->get_highlightedTrigger());
    animator->ResetTrigger(triggers->get_disabledTrigger());
    animator->SetTrigger(triggername);
}

void Selectable::Select()
{
    EventSystems::EventSystem* const current = EventSystems::EventSystem::get_current();
    // Selecting again from within a selection change is refused, so a call made from a select or
    // deselect handler has no effect.
    if (IsNone(current) || current->get_alreadySelecting())
        return;
    current->SetSelectedGameObject(get_gameObject());
}

void Selectable::OnPointerDown(EventSystems::PointerEventData* eventData)
{
    if (eventData->get_button() != EventSystems::PointerEventData::InputButton::Left)
        return;
    EventSystems::EventSystem* const current = EventSystems::EventSystem::get_current();
    // Navigation mode None keeps a control from being selected by a press, but it still shows as
    // pressed.
    if (IsInteractable() && m_Navigation.m_Mode != Navigation::Mode::None && !IsNone(current))
        current->SetSelectedGameObject(get_gameObject(), eventData);
    // Recorded even when the control is not interactable; the Disabled state covers it at drawing
    // time.
    m_IsPointerDown = true;
    EvaluateAndTransitionToSelectionState(eventData);
}

void Selectable::OnPointerUp(EventSystems::PointerEventData* eventData)
{
    if (eventData->get_button() != EventSystems::PointerEventData::InputButton::Left)
        return;
    // Cleared wherever the pointer is. Released over the control, the state falls back to
    // Highlighted; released outside, it depends on whether the control is still selected.
    m_IsPointerDown = false;
    EvaluateAndTransitionToSelectionState(eventData);
}

void Selectable::OnPointerEnter(EventSystems::PointerEventData* eventData)
{
    m_IsPointerInside = true;
    EvaluateAndTransitionToSelectionState(eventData);
}

void Selectable::OnPointerExit(EventSystems::PointerEventData* eventData)
{
    m_IsPointerInside = false;
    EvaluateAndTransitionToSelectionState(eventData);
}

void Selectable::OnSelect(EventSystems::BaseEventData* eventData)
{
    m_HasSelection = true;
    EvaluateAndTransitionToSelectionState(eventData);
}

void Selectable::OnDeselect(EventSystems::BaseEventData* eventData)
{
    m_HasSelection = false;
    EvaluateAndTransitionToSelectionState(eventData);
}

// Maps the move to one of the four virtual finders, so a subclass can block a direction by
// returning null there.
void Selectable::OnMove(EventSystems::AxisEventData* eventData)
{
    switch (eventData->get_moveDir())
    {
    case EventSystems::MoveDirection::Left:
        Navigate(eventData, FindSelectableOnLeft());
        break;
    case EventSystems::MoveDirection::Up:
        Navigate(eventData, FindSelectableOnUp());
        break;
    case EventSystems::MoveDirection::Right:
        Navigate(eventData, FindSelectableOnRight());
        break;
    case EventSystems::MoveDirection::Down:
        Navigate(eventData, FindSelectableOnDown());
        break;
    case EventSystems::MoveDirection::None:
        break;
    }
}

void Selectable::Navigate(EventSystems::AxisEventData* eventData, Selectable* selectable)
{
    // With no target, or an inactive one, the selection stays where it is.
    if (!IsNone(selectable) && selectable->IsActive())
        eventData->set_selectedObject(selectable->get_gameObject());
}

Selectable* Selectable::FindSelectableOnLeft()
{
    // Explicit mode returns the assigned neighbour as it is, even when null, and does not fall
    // back to a search.
    if (m_Navigation.m_Mode == Navigation::Mode::Explicit)
        return m_Navigation.m_SelectOnLeft;
    if (m_Navigation.HasBit(Navigation::Mode::Horizontal))
        return FindSelectable(get_transform()->get_rotation() * Vector3::get_left());
    return nullptr;
}

Selectable* Selectable::FindSelectableOnRight()
{
    if (m_Navigation.m_Mode == Navigation::Mode::Explicit)
        return m_Navigation.m_SelectOnRight;
    if (m_Navigation.HasBit(Navigation::Mode::Horizontal))
        return FindSelectable(get_transform()->get_rotation() * Vector3::get_right());
    return nullptr;
}

Selectable* Selectable::FindSelectableOnUp()
{
    if (m_Navigation.m_Mode == Navigation::Mode::Explicit)
        return m_Navigation.m_SelectOnUp;
    // Up and down depend on the vertical bit, so a mode with just the horizontal one finds nothing
    // here.
    if (m_Navigation.HasBit(Navigation::Mode::Vertical))
        return FindSelectable(get_transform()->get_rotation() * Vector3::get_up());
    return nullptr;
}

Selectable* Selectable::FindSelectableOnDown()
{
    if (m_Navigation.m_Mode == Navigation::Mode::Explicit)
        return m_Navigation.m_SelectOnDown;
    if (m_Navigation.HasBit(Navigation::Mode::Vertical))
        return FindSelectable(get_transform()->get_rotation() * Vector3::get_down());
    return nullptr;
}

// Picks the neighbour that is both near and well in line with dir, a world-space direction.
// Distances run from the edge of this control's rect to the centre of each candidate's.
Selectable* Selectable::FindSelectable(Vector3 dir)
{
    dir = dir.get_normalized();
    Transform* const own = get_transform();
    // The edge point is computed in local space, so the world direction is turned back by this
    // control's rotation first, and TransformPoint then returns the point to world space.
    const Vector3 localDir = Quaternion::Inverse(own->get_rotation()) * dir;
    const Vector3 pos =
        own->TransformPoint(GetPointOnRectEdge(dynamic_cast<RectTransform*>(own), Vector2(localDir.x, localDir.y)));
    float maxScore = -std::numeric_limits<float>::infinity();
    Selectable* best = nullptr;
    // Read by index: the list is the live one.
    SelectableList* const list = get_allSelectables();
    for (int32_t index = 0; index < list->get_Count(); ++index)
    {
        Selectable* const sel = list->get_Item(index);
        // Disabled controls and those opted out of navigation cannot be targets, and neither can
        // this control itself.
        if (sel == this || IsNone(sel) || !sel->IsInteractable() || sel->m_Navigation.m_Mode == Navigation::Mode::None)
            continue;
        Transform* const selTransform = sel->get_transform();
        RectTransform* const selRect = dynamic_cast<RectTransform*>(selTransform);
        const Vector2 center = selRect != nullptr ? selRect->get_rect().get_center() : Vector2::get_zero();
        const Vector3 v = Vector3::op_Subtraction(selTransform->TransformPoint(Vector3(center.x, center.y, 0.0f)), pos);
        const float dot = Vector3::Dot(dir, v);
        // Drops candidates behind or exactly beside the start point. It also drops one lying
        // exactly on it, where the division below would be by zero.
        if (dot <= 0.0f)
            continue;
        // Equals the cosine of the angle divided by the distance. A target 100 straight ahead
        // scores 100 / 10000 = 0.01; one at 60 ahead and 60 aside scores 60 / 7200, about 0.008,
        // and loses although it is closer.
        const float score = dot / v.get_sqrMagnitude();
        // A strict comparison, so on a tie the control listed earlier wins.
        if (score > maxScore)
        {
            maxScore = score;
            best = sel;
        }
    }
    return best;
}

Vector3 Selectable::GetPointOnRectEdge(RectTransform* rect, Vector2 dir)
{
    if (IsNone(rect))
        return Vector3::get_zero();
    if (Vector2::op_Inequality(dir, Vector2::get_zero()))
        dir = dir / std::fmax(std::fabs(dir.x), std::fabs(dir.y));
    const Rect r = rect->get_rect();
    const Vector2 point = r.get_center() + Vector2::Scale(r.get_size(), dir * 0.5f);
    return Vector3(point.x, point.y, 0.0f);
}

bool Selectable::IsPressed()
{
    if (!IsActive())
        return false;
    // Both flags are needed: moving off the control while holding the button ends the pressed
    // look, and moving back restores it.
    return m_IsPointerInside && m_IsPointerDown;
}

bool Selectable::IsHighlighted(EventSystems::BaseEventData* eventData)
{
    if (!IsActive() || IsPressed())
        return false;
    // Selection alone is enough to highlight; the pointer conditions below can just add to it.
    bool selected = m_HasSelection;
    if (EventSystems::PointerEventData* const pointer = dynamic_cast<EventSystems::PointerEventData*>(eventData))
    {
        GameObject* const press = pointer->get_pointerPress();
        GameObject* const me = get_gameObject();
        // Three pointer cases highlight: held down here but moved outside, hovering with the press
        // recorded on this object, and hovering with no press at all. Hovering while another
        // object holds the press does not count.
        selected |= (m_IsPointerDown && !m_IsPointerInside && SameObject(press, me)) ||
                    (!m_IsPointerDown && m_IsPointerInside && SameObject(press, me)) ||
                    (!m_IsPointerDown && m_IsPointerInside && IsNone(press));
    }
    else
        selected |= m_IsPointerInside;
    return selected;
}

// Pressed takes precedence over Highlighted, and Normal is what remains. Disabled is not a result
// here.
void Selectable::UpdateSelectionState(EventSystems::BaseEventData* eventData)
{
    if (IsPressed())
        m_CurrentSelectionState = SelectionState::Pressed;
    else if (IsHighlighted(eventData))
        m_CurrentSelectionState = SelectionState::Highlighted;
    else
        m_CurrentSelectionState = SelectionState::Normal;
}

void Selectable::EvaluateAndTransitionToSelectionState(EventSystems::BaseEventData* eventData)
{
    // The callers have already updated their flag by this point, so an inactive control remembers
    // the event but draws nothing.
    if (!IsActive())
        return;
    UpdateSelectionState(eventData);
    InternalEvaluateAndTransitionToSelectionState(false);
}

void Selectable::InternalEvaluateAndTransitionToSelectionState(const bool instant)
{
    SelectionState state = m_CurrentSelectionState;
    // Disabled goes into the local copy, so m_CurrentSelectionState keeps the underlying state. A
    // highlighted control that is made non-interactable and then interactable again returns to
    // Highlighted without a new event.
    if (IsActive() && !IsInteractable())
        state = SelectionState::Disabled;
    DoStateTransition(state, instant);
}
} // namespace DerozEngine::UI
