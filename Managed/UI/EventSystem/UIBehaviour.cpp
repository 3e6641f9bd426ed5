/*
 * Answers the activity test from the engine's own active-and-enabled state.
 */
#include "Managed/UI/EventSystem/UIBehaviour.h"

namespace DerozEngine::EventSystems
{
bool UIBehaviour::IsActive()
{
    return get_isActiveAndEnabled();
}
} // namespace DerozEngine::EventSystems
