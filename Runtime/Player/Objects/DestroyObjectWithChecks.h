#pragma once

#include "Runtime/Core/Containers/LabelledString.h"

class Object;

namespace Deroz
{
class Component;
class GameObject;
} // namespace Deroz

// The one door through which an object is destroyed at once: a component
// alone, a game object with its components and children, or any other
// object. Destroying twice, destroying inside physics or animation callbacks,
// destroying while a hierarchy is being activated, removing the Transform or a
// component another one requires, and destroying an AssetBundle directly are
// refused with a logged error, leaving the object untouched. Main thread only.
//
// skipDependencyCheck skips CanRemoveComponent, for engine modules destroying
// components they own; a RectTransform is refused regardless.
void DestroyObjectWithChecks(Object* object, bool skipDependencyCheck);

// Whether the component may leave its game object: not a Transform, and not
// the last of its kind that another component there requires. On success the
// error text becomes empty.
bool CanRemoveComponent(const Deroz::Component& component, EngineString* error);

// The teardown of a game object with all its children, without the checks:
// deactivated, every game object told, then everything handed to the batch
// deletion. A game object found being activated inside the hierarchy is
// logged and kept, with its subtree, as a root of its own.
void DestroyGameObjectHierarchy(Deroz::GameObject& gameObject);
