#pragma once

#include <cstdarg>
#include <cstdint>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Containers/dynamic_array.h"

class Object;
struct ManagedClass;

namespace Deroz
{
class Component;
class GameObject;
} // namespace Deroz

// Adding components at run time under the component rules: required classes
// are added first, conflicting and duplicate classes are refused, and script
// classes follow their attributes. Every refusal is a false or null result;
// the message goes into the caller's error text when one is given (nothing is
// logged, except by AddComponentsByName). Main thread only.

// A component accepted by one validation: its class and, for a script
// behaviour, its managed class.
struct PendingComponent
{
    int32_t classID;
    ManagedClass* scriptClass;
};
using PendingComponentList = dynamic_array<PendingComponent>;

// The first existing component that a component of classID may not stand beside.
Deroz::Component* FindConflictingComponent(const Deroz::GameObject& gameObject, int32_t classID);
bool CanAddComponentOfClass(const Deroz::GameObject& gameObject, int32_t classID);

// Appends classID to the pending list, and it and the classes it still needs
// (required ones first) to the creation list. A failing check replaces the
// error text.
bool ValidateAddComponent(Deroz::GameObject& gameObject, int32_t classID, ManagedClass* scriptClass,
                          PendingComponentList& creation, PendingComponentList& pending, EngineString* error);
// Makes, attaches and sets up one component without checking the rules;
// monoScript binds a script behaviour.
Deroz::Component* ProduceComponent(Deroz::GameObject& gameObject, int32_t classID, ManagedClass* scriptClass,
                                   Object* monoScript, EngineString* error);
Deroz::Component* AddComponentInternal(Deroz::GameObject& gameObject, int32_t classID, ManagedClass* scriptClass,
                                       EngineString* error);
// The requested component; null when refused or when its own production
// failed (required components made before it stay). Production messages are
// appended to the error text.
Deroz::Component* AddComponentWithChecks(Deroz::GameObject& gameObject, int32_t classID, ManagedClass* scriptClass,
                                         EngineString* error);

// An engine class name (a leading "DerozEngine." is ignored) or a script class name.
Deroz::Component* AddComponentByName(Deroz::GameObject& gameObject, const char* name, EngineString* error);
// Names end with a null; each failure is logged and the later names are still added.
void AddComponentsByName(Deroz::GameObject& gameObject, const char* firstName, ...);
void AddComponentsByNameV(Deroz::GameObject& gameObject, const char* firstName, va_list furtherNames);

// A new active game object with the named components (names end with a null).
Deroz::GameObject* CreateGameObject(const char* name, const char* firstComponentName, ...);
Deroz::GameObject* CreateGameObjectWithHideFlags(const char* name, bool activate, int hideFlags,
                                                 const char* firstComponentName, ...);
