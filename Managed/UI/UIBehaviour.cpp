/*
 * Answers a behaviour's active state straight from its active-and-enabled property.
 */
#include "Managed/UI/UIBehaviour.h"

namespace DerozEngine::EventSystems
{
bool UIBehaviour::IsActive()
{
    return get_isActiveAndEnabled();
}
} // namespace DerozEngine::EventSystems
