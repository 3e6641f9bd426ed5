#pragma once

#include "Managed/Engine/Objects/Component.h"
#include "Platform/ManagedRuntime/ManagedList.h"

struct ManagedClass;

namespace DerozEngine::UI
{
using ComponentList = System::Collections::Generic::List<Component*>;

// Fills the list with the components of the owner's game object whose class
// implements (or derives from) the managed class, in component order.
void GetComponentsOfClass(Component* owner, ManagedClass* klass, ComponentList* results);

// Removes every behaviour that is not active and enabled; other components stay.
void StripDisabledBehaviours(ComponentList* components);
} // namespace DerozEngine::UI
