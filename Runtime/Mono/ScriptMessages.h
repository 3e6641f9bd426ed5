#pragma once

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Mono/ScriptingTypes.h"

namespace Deroz
{
class GameObject;
}

// Script-to-script messages by method name with one optional argument: every
// script component of the game object with an instance method of that name
// gets the call (converted argument, exception logged, coroutine started when
// it returns an enumerator). Each answers whether any receiver was found.
// Main thread only.
bool SendMessageToGameObject(Deroz::GameObject& gameObject, const char* methodName, ScriptingObject argument);
// The game object, then each ancestor up to the root. The walk re-finds the
// next game object by instance identifier after every call, so a receiver
// that destroys an ancestor ends it there.
bool SendMessageUpwardsFromGameObject(Deroz::GameObject& gameObject, const char* methodName, ScriptingObject argument);
// The game object, then every descendant that still exists, depth first.
bool BroadcastMessageFromGameObject(Deroz::GameObject& gameObject, const char* methodName, ScriptingObject argument);

bool SendMessageToGameObject(Deroz::GameObject& gameObject, const EngineString& methodName, ScriptingObject argument);
bool SendMessageUpwardsFromGameObject(Deroz::GameObject& gameObject, const EngineString& methodName,
                                      ScriptingObject argument);
bool BroadcastMessageFromGameObject(Deroz::GameObject& gameObject, const EngineString& methodName,
                                    ScriptingObject argument);
