#pragma once

#include <cstdint>

#include "Managed/Engine/Core/ScriptEvent.h"
#include "Managed/UI/Controls/Selectable.h"
#include "Managed/UI/EventSystem/UIBehaviour.h"
#include "Managed/UI/Graphics/ICanvasElement.h"
#include "Platform/ManagedRuntime/ManagedIterator.h"
#include "Platform/ManagedRuntime/ManagedList.h"

namespace DerozEngine::UI
{
class Graphic;
class ToggleGroup;

// An on/off control: a left click or a submit flips it; its graphic (the
// check mark) fades in or out; every change of state is reported with the
// new state. In a group it follows the group's one-on rule.
class Toggle : public Selectable,
               public EventSystems::IPointerClickHandler,
               public EventSystems::ISubmitHandler,
               public ICanvasElement
{
    DEROZ_MANAGED_CLASS()

public:
    enum class ToggleTransition : int32_t
    {
        None = 0,
        Fade = 1,
    };

    class ToggleEvent final : public Events::ScriptEvent<bool>
    {
        DEROZ_MANAGED_CLASS()
    };

    // Fade, a new event, off; then the selectable's initialisers.
    void Construct();

    ToggleGroup* get_group() const { return m_Group; }
    void set_group(ToggleGroup* value);
    bool get_isOn() const { return m_IsOn; }
    void set_isOn(const bool value) { Set(value, true); }
    void Set(const bool value) { Set(value, true); }
    void Set(bool value, bool sendCallback);

    void Rebuild(CanvasUpdate executing) override { (void)executing; }
    void LayoutComplete() override {}
    void GraphicUpdateComplete() override {}
    Transform* get_transform() override { return Component::get_transform(); }
    bool IsDestroyed() override { return UIBehaviour::IsDestroyed(); }

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void OnDidApplyAnimationProperties() override;

    void OnPointerClick(EventSystems::PointerEventData* eventData) override;
    void OnSubmit(EventSystems::BaseEventData* eventData) override;

    // Registered fields, in declaration order.
    ToggleTransition toggleTransition;
    Graphic* graphic;
    ToggleGroup* m_Group;
    ToggleEvent* onValueChanged;
    bool m_IsOn;

private:
    void SetToggleGroup(ToggleGroup* newGroup, bool setMemberValue);
    void PlayEffect(bool instant);
    void InternalToggle();
};

// Keeps at most one of its active toggles on and, unless switching off is
// allowed, at least one.
class ToggleGroup : public EventSystems::UIBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    using ToggleList = System::Collections::Generic::List<Toggle*>;

    void Construct();

    bool get_allowSwitchOff() const { return m_AllowSwitchOff; }
    void set_allowSwitchOff(const bool value) { m_AllowSwitchOff = value; }

    void RegisterToggle(Toggle* toggle);
    void UnregisterToggle(Toggle* toggle);
    // Switches every other member off, each with its event, in list order.
    void NotifyToggleOn(Toggle* toggle);
    bool AnyTogglesOn();
    // The members that are on, in list order, read as the walk goes.
    ManagedIterator ActiveToggles();
    // Every member off, also when switching off is not allowed.
    void SetAllTogglesOff();

    static constexpr char kToggleNotInGroupText[] = "Toggle %s is not part of ToggleGroup %s";

    // Registered fields, in declaration order.
    bool m_AllowSwitchOff;
    ToggleList* m_Toggles;

private:
    void ValidateToggleIsInGroup(Toggle* toggle);
};
} // namespace DerozEngine::UI
