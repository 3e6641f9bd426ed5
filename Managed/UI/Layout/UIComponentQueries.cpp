/*
 * Filters component lists in place and keeps their order: survivors are copied forward to the next
 * kept position, then the leftover tail is cut off.
 */
#include "Managed/UI/Layout/UIComponentQueries.h"

#include "Managed/Engine/Objects/Behaviour.h"
#include "Managed/Engine/Objects/GenericLookups.h"

namespace DerozEngine::UI
{
void GetComponentsOfClass(Component* owner, ManagedClass* klass, ComponentList* results)
{
    NullCheck(owner)->GetComponents<Component>(results);
    int32_t kept = 0;
    for (int32_t index = 0; index < results->get_Count(); ++index)
    {
        Component* const component = results->get_Item(index);
        // Since kept never exceeds index, this write cannot overwrite an entry that is still to be
        // read.
        if (component != nullptr && ManagedClassIsSubclassOf(component->GetManagedClass(), klass, true))
            results->set_Item(kept++, component);
    }
    // Removing from the end means no surviving entry has to shift.
    while (results->get_Count() > kept)
        results->RemoveAt(results->get_Count() - 1);
}

void StripDisabledBehaviours(ComponentList* components)
{
    int32_t kept = 0;
    for (int32_t index = 0; index < NullCheck(components)->get_Count(); ++index)
    {
        Component* const component = components->get_Item(index);
        Behaviour* const behaviour = dynamic_cast<Behaviour*>(component);
        // A null entry also fails the cast and therefore stays in the list.
        if (behaviour == nullptr || behaviour->get_isActiveAndEnabled())
            components->set_Item(kept++, component);
    }
    while (components->get_Count() > kept)
        components->RemoveAt(components->get_Count() - 1);
}
} // namespace DerozEngine::UI
