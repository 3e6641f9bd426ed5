#include "Managed/UI/Controls/Button.h"

#include "Managed/Engine/Core/Time.h"
#include "Managed/UI/EventSystem/PointerEventData.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"

namespace DerozEngine::UI
{
void Button::Construct()
{
    m_OnClick = ManagedNew<ButtonClickedEvent>();
    m_OnClick->Construct();
    Selectable::Construct();
}

void Button::Press()
{
    if (!IsActive() || !IsInteractable())
        return;
    m_OnClick->Invoke();
}

void Button::OnPointerClick(EventSystems::PointerEventData* eventData)
{
    if (eventData->get_button() != EventSystems::PointerEventData::InputButton::Left)
        return;
    Press();
}

void Button::OnSubmit(EventSystems::BaseEventData* eventData)
{
    (void)eventData;
    Press();
    // The listeners may have disabled the button.
    if (!IsActive() || !IsInteractable())
        return;
    DoStateTransition(SelectionState::Pressed, false);
    StartCoroutine(OnFinishSubmit());
}

ManagedIterator Button::OnFinishSubmit()
{
    const float fadeTime = get_colors().get_fadeDuration();
    float elapsedTime = 0.0f;
    while (elapsedTime < fadeTime)
    {
        elapsedTime += Time::get_unscaledDeltaTime();
        co_yield nullptr;
    }
    DoStateTransition(get_currentSelectionState(), false);
}
} // namespace DerozEngine::UI
