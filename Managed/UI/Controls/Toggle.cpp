/*
 * Flips an on/off state and keeps toggles that share a group consistent with one another. Clicks,
 * submits and animation all end in Set, which writes the flag, lets the group switch the other
 * members off or hold the last one on, then fades the graphic and raises the event. The two
 * classes call each other: NotifyToggleOn calls Set on the other members, and each of those asks
 * the group again through AnyTogglesOn.
 */
#include "Managed/UI/Controls/Toggle.h"

#include <cstdio>

#include "Managed/Engine/Canvas/CanvasRenderer.h"
#include "Managed/Engine/Math/Mathf.h"
#include "Managed/UI/EventSystem/PointerEventData.h"
#include "Managed/UI/Graphics/Graphic.h"
#include "Managed/UI/UIObjectChecks.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedString.h"

namespace DerozEngine::UI
{
void Toggle::Construct()
{
    toggleTransition = ToggleTransition::Fade;
    onValueChanged = ManagedNew<ToggleEvent>();
    onValueChanged->Construct();
    Selectable::Construct();
}

void Toggle::set_group(ToggleGroup* value)
{
    m_Group = value;
    SetToggleGroup(m_Group, true);
    PlayEffect(true);
}

// With setMemberValue false only the registration changes. OnDisable passes null this way, and
// m_Group stays so that OnEnable can register again.
void Toggle::SetToggleGroup(ToggleGroup* newGroup, const bool setMemberValue)
{
    ToggleGroup* const oldGroup = m_Group;
    if (!IsNone(m_Group))
        m_Group->UnregisterToggle(this);
    if (setMemberValue)
        m_Group = newGroup;
    if (!IsNone(m_Group) && IsActive())
        m_Group->RegisterToggle(this);
    if (!IsNone(newGroup) && !SameObject(newGroup, oldGroup) && m_IsOn && IsActive())
        m_Group->NotifyToggleOn(this);
}

void Toggle::Set(const bool value, const bool sendCallback)
{
    if (m_IsOn == value)
        return;
    // Written before the group is asked, because AnyTogglesOn reads it. With A on and B clicked, B
    // is already on when A gets Set(false), so A finds a member on and stays off; A's event comes
    // before B's.
    m_IsOn = value;
    if (!IsNone(m_Group) && IsActive())
    {
        // Switching off the last member that is on, while that is not allowed, ends with the flag
        // true again. The fade and the callback below still run, with true.
        if (m_IsOn || (!m_Group->AnyTogglesOn() && !m_Group->get_allowSwitchOff()))
        {
            m_IsOn = true;
            m_Group->NotifyToggleOn(this);
        }
    }
    PlayEffect(toggleTransition == ToggleTransition::None);
    if (sendCallback)
        onValueChanged->Invoke(m_IsOn);
}

void Toggle::PlayEffect(const bool instant)
{
    if (IsNone(graphic))
        return;
    graphic->CrossFadeAlpha(m_IsOn ? 1.0f : 0.0f, instant ? 0.0f : 0.1f, true);
}

void Toggle::OnEnable()
{
    Selectable::OnEnable();
    SetToggleGroup(m_Group, false);
    PlayEffect(true);
}

void Toggle::OnDisable()
{
    SetToggleGroup(nullptr, false);
    Selectable::OnDisable();
}

void Toggle::Start()
{
    PlayEffect(true);
}

void Toggle::OnDidApplyAnimationProperties()
{
    if (!IsNone(graphic))
    {
        // The alpha stands for the state shown before the animation wrote m_IsOn. Flag true with
        // alpha 0 gives previous false; the flag is rewound to false, so Set(true) passes its
        // equality check and the group and listeners are told.
        const bool previous = !Mathf::Approximately(graphic->get_canvasRenderer()->GetColor().a, 0.0f);
        if (m_IsOn != previous)
        {
            m_IsOn = previous;
            Set(!previous, true);
        }
    }
    Selectable::OnDidApplyAnimationProperties();
}

void Toggle::InternalToggle()
{
    if (!IsActive() || !IsInteractable())
        return;
    Set(!m_IsOn, true);
}

void Toggle::OnPointerClick(EventSystems::PointerEventData* eventData)
{
    if (eventData->get_button() != EventSystems::PointerEventData::InputButton::Left)
        return;
    InternalToggle();
}

void Toggle::OnSubmit(EventSystems::BaseEventData* eventData)
{
    (void)eventData;
    InternalToggle();
}

void ToggleGroup::Construct()
{
    m_Toggles = ManagedNew<ToggleList>();
    m_Toggles->Construct();
}

void ToggleGroup::RegisterToggle(Toggle* toggle)
{
    if (m_Toggles->IndexOf(toggle) < 0)
        m_Toggles->Add(toggle);
}

void ToggleGroup::UnregisterToggle(Toggle* toggle)
{
    if (m_Toggles->IndexOf(toggle) >= 0)
        m_Toggles->Remove(toggle);
}

void ToggleGroup::ValidateToggleIsInGroup(Toggle* toggle)
{
    if (!IsNone(toggle) && m_Toggles->IndexOf(toggle) >= 0)
        return;
    char toggleName[256] = "null";
    char groupName[256];
    if (toggle != nullptr)
        ManagedStringToUtf8(toggle->ToString(), toggleName, sizeof(toggleName));
    ManagedStringToUtf8(ToString(), groupName, sizeof(groupName));
    // Two names of up to 255 bytes and 35 bytes of fixed text make 545, which leaves room for the
    // terminator.
    char message[600];
    std::snprintf(message, sizeof(message), kToggleNotInGroupText, toggleName, groupName);
    ThrowArgumentException(message);
}

// The toggle must already be on. Otherwise the last member switched off finds no other on and,
// when switching off is not allowed, puts itself back on.
void ToggleGroup::NotifyToggleOn(Toggle* toggle)
{
    ValidateToggleIsInGroup(toggle);
    // By index over the live list: a listener may switch a member off or
    // disable it while the walk runs.
    for (int32_t index = 0; index < m_Toggles->get_Count(); ++index)
    {
        Toggle* const member = m_Toggles->get_Item(index);
        if (SameObject(member, toggle))
            continue;
        member->Set(false, true);
    }
}

bool ToggleGroup::AnyTogglesOn()
{
    for (int32_t index = 0; index < m_Toggles->get_Count(); ++index)
    {
        Toggle* const member = m_Toggles->get_Item(index);
        if (member->m_IsOn)
            return !IsNone(member);
    }
    return false;
}

ManagedIterator ToggleGroup::ActiveToggles()
{
    for (int32_t index = 0; index < m_Toggles->get_Count(); ++index)
    {
        Toggle* const member = m_Toggles->get_Item(index);
        if (member->m_IsOn)
            co_yield static_cast<System::Object*>(member);
    }
}

void ToggleGroup::SetAllTogglesOff()
{
    const bool oldAllowSwitchOff = m_AllowSwitchOff;
    // Without this, Set would put the last member back on. The old value returns after the walk.
    m_AllowSwitchOff = true;
    for (int32_t index = 0; index < m_Toggles->get_Count(); ++index)
        m_Toggles->get_Item(index)->Set(false, true);
    m_AllowSwitchOff = oldAllowSwitchOff;
}
} // namespace DerozEngine::UI
