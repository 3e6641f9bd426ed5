#pragma once

#include "Managed/Engine/Core/ScriptEvent.h"
#include "Managed/UI/Controls/Selectable.h"
#include "Platform/ManagedRuntime/ManagedIterator.h"

namespace DerozEngine::UI
{
// The push button: a left click or a submit invokes its click event; a
// submit also flashes the pressed look for the fade duration.
class Button : public Selectable, public EventSystems::IPointerClickHandler, public EventSystems::ISubmitHandler
{
    DEROZ_MANAGED_CLASS()

public:
    class ButtonClickedEvent final : public Events::ScriptEvent<>
    {
        DEROZ_MANAGED_CLASS()
    };

    // A click event without listeners, then the selectable's initialisers.
    void Construct();

    ButtonClickedEvent* get_onClick() const { return m_OnClick; }
    void set_onClick(ButtonClickedEvent* value) { m_OnClick = value; }

    void OnPointerClick(EventSystems::PointerEventData* eventData) override;
    void OnSubmit(EventSystems::BaseEventData* eventData) override;

    // Registered fields, in declaration order.
    ButtonClickedEvent* m_OnClick;

private:
    void Press();
    // Shows the pressed look for the fade duration (unscaled), then the look
    // of the stored state.
    ManagedIterator OnFinishSubmit();
};
} // namespace DerozEngine::UI
