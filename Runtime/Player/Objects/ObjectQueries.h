#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Containers/dynamic_array.h"

class Object;
struct MessageDefinition;
struct MessageArgument;

namespace Deroz
{
class Component;
class GameObject;
} // namespace Deroz

// Small lookups over engine objects shared by the engine and the script-facing
// calls. They change nothing, except that messages and loading can run code.
// Main thread only.

// The object when its class derives from MonoBehaviour, else null.
Object* AsMonoBehaviour(Object* object);

// Sends the message to every game object still alive and active in the
// hierarchy when its turn comes, in the order they were listed at the start.
void SendMessageToEveryone(const MessageDefinition& message, const MessageArgument& argument);

// Appends the active game objects with the tag, in the tagged list's order.
void FindGameObjectsWithTag(uint16_t tag, dynamic_array<Deroz::GameObject*>& out);
// The first enabled Camera on an active "MainCamera" (5) game object, or null.
Deroz::Component* FindMainCamera();

// For MonoBehaviour (114) the first script behaviour whose managed instance is
// of the script's class or a subclass (null without a script); for any other
// class the first component deriving from it.
Deroz::Component* FindComponentByClassOrScript(const Deroz::GameObject& gameObject, int32_t classID,
                                               Object* monoScript);
// Depth first through the transform children, skipping inactive game objects
// unless includeInactive.
void GetComponentsInChildren(const Deroz::GameObject& gameObject, bool includeInactive, int32_t classID,
                             dynamic_array<Deroz::Component*>& out);
// The first component of exactly the class on the game object or an ancestor.
Deroz::Component* FindComponentInParents(const Deroz::GameObject& gameObject, int32_t classID);

// "name (DerozEngine.Class)", "name (Namespace.ScriptClass)" or "null".
EngineString ObjectToString(const Object* object);

// The names from the root down to the object's game object, joined by "/";
// empty for an object that is neither a game object nor an attached component.
TempString GetTransformPath(const Object* object);
// "Scene hierarchy path \"<path>\"", or empty without a path.
TempString GetSceneHierarchyPathText(const Object* object);

// The name-to-number lookup of tags (-1 for a name that is not a tag): the
// current tag manager's table, unless another lookup is installed (null puts
// the tag manager's back).
using TagNameLookup = int32_t (*)(const char* name);
void SetTagNameLookup(TagNameLookup lookup);
// -1 without a tag manager.
int32_t TagNameToNumber(const char* name);
// A script's tag name as a tag number, or -1 with the failure's message: "Tag:
// tag name is null." for a null name (the script call raises it as a null
// reference), "Tag: <name> is not defined." for a name that is not a tag.
int32_t ScriptingStringToTag(const char* name, EngineString* error);

constexpr uint16_t kMainCameraTag = 5;
