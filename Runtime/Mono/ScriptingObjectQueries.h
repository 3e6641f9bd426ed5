#pragma once

#include <cstdint>

#include "Runtime/Mono/ScriptingTypes.h"

class Object;
namespace Deroz
{
class GameObject;
}

// The native side of the managed object queries and creation paths that hand
// engine-object wrappers to managed code. Main thread; called from internal
// calls. Failures are logged and answer null; nothing is raised.

enum FindObjectsMode : int
{
    // FindObjectsOfTypeIncludingAssets: every live object.
    kFindObjectsIncludingAssets = 0,
    // FindObjectsOfType and FindSceneObjectsOfType: scene objects on active
    // game objects only.
    kFindObjectsInScene = 1,
};

// The wrappers of the live objects of the type (or derived types), in
// instance-identifier order, as a managed array of that type; objects hidden
// with hide flag 4 are never included.
ScriptingArray FindAllObjectsOfType(ScriptingSystemType type, int mode);
ScriptingArray ScriptingMakeObjectArray(const ScriptingObject* wrappers, int count, ScriptingClass elementClass);
// Component.GetComponent(string): an engine component class by name, else a
// script class by the name of a registered script or of a component's script.
ScriptingObject ScriptingGetComponentByName(Deroz::GameObject& gameObject, const char* typeName);

// Object.Destroy: with delay 0 or less a behaviour (or every behaviour of a
// game object and of its direct children) is disabled at once; the object
// itself goes at a later delayed-call pass.
void ScriptingDestroyObject(int32_t instanceID, float delay);
// Object.DestroyImmediate: the engine's checked immediate destruction, never
// forced, whatever the caller passed.
void ScriptingDestroyObjectImmediate(Object* object, bool allowDestroyingAssets);

// ScriptableObject.CreateInstance by class name and by type, and the managed
// ScriptableObject constructor. Each makes a script component engine object
// (which needs the script component class) and answers its managed object.
ScriptingObject ScriptableObjectCreateByName(const char* className);
ScriptingObject ScriptableObjectCreateFromType(ScriptingSystemType type);
void ScriptableObjectCreateForManagedObject(ScriptingObject managedObject);

// Reset, ResetToDefaults and, with wake, the set-up of an object created at
// run time (mode 4).
void ResetAndAwakeCreatedObject(Object& object, bool wake);
