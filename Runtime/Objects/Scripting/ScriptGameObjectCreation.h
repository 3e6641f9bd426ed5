#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Mono/ScriptingTypes.h"

class Object;
namespace Deroz
{
class GameObject;
}

// What making game objects and components for scripts needs of the layers
// above the object model; they install it at start-up. Unset entries make
// the operations fail (no object, no component).
struct ScriptGameObjectCreationHooks
{
    // Creates, names and activates a game object with the named components.
    Deroz::GameObject* (*createGameObjectWithComponents)(const char* name, const char* const* componentClassNames,
                                                         int componentCount);
    // Adds the component (and the ones it requires) under the component
    // rules; the last one added, or null with the rules' text in error.
    Object* (*addComponent)(Deroz::GameObject& gameObject, int32_t classID, ScriptingClass scriptClass,
                            EngineString& error);
    // Whether a loaded MonoScript refers to the class.
    bool (*hasMonoScriptForClass)(ScriptingClass klass);
    // Creates the MonoScript of a class that has none.
    void (*createMonoScriptForClass)(ScriptingClass klass);
};

void SetScriptGameObjectCreationHooks(const ScriptGameObjectCreationHooks& hooks);

// The game object the managed constructor makes: named "New Game Object" for
// a null name (an empty name stays empty), with a Transform.
Deroz::GameObject* CreateGameObjectForScript(const char* name);

// AddComponent with a managed type: a script class derived from
// MonoBehaviour (its MonoScript made first when none is loaded), else the
// engine class of the type's short name. The new component's managed wrapper,
// or null with the reason logged.
ScriptingObject AddComponentForScript(Deroz::GameObject& gameObject, ScriptingSystemType type);
