#pragma once

#include <cstdint>

#include "Runtime/Mono/ScriptingTypes.h"

class Object;

// Managed wrappers (DerozEngine.Object) of engine objects. A wrapper holds its
// engine object's instance identifier and address; the engine object holds
// the wrapper through a strong collector handle. An engine object gets at
// most one wrapper, and once bound that wrapper answers every later request.
// When the engine object is deleted the object base zeroes both fields and
// frees the handle, so the managed side then reads the wrapper as null.

// The two wrapper fields, read and written at their fixed offsets. The getters
// answer null and 0 for a null wrapper.
Object* GetCachedPtrFromScriptingWrapper(ScriptingObject wrapper);
int32_t GetInstanceIDFromScriptingWrapper(ScriptingObject wrapper);
void SetCachedPtrOfScriptingWrapper(ScriptingObject wrapper, Object* object);
void SetInstanceIDOfScriptingWrapper(ScriptingObject wrapper, int32_t instanceID);

// The object's wrapper, made and bound on first request; null for null, for a
// script component (its managed object comes from its script) and when no
// wrapper can be made.
ScriptingObject GetOrCreateScriptingWrapper(Object* object);
// A new unbound wrapper of the managed class mapped to the class identifier
// or its nearest mapped base class; null without one.
ScriptingObject CreateScriptingWrapperForClassID(int32_t classID);
// Binds the new wrapper to the object under the instance-identifier map lock
// and answers the wrapper that ends up bound: one bound meanwhile by another
// thread wins and the new one is left to the collector. Null when the
// collector cannot hold the wrapper (no handle), with the wrapper unbound.
ScriptingObject BindScriptingWrapper(ScriptingObject wrapper, Object* object);

// The wrapper of the object with this identifier, loading the object from its
// file when needed; null for 0 and for objects that do not exist.
ScriptingObject ScriptingWrapperForInstanceID(int32_t instanceID);
// The form of the script-field read: with kTransferOptionThreadedObjectRead
// in the transfer options it runs on the loading thread and touches nothing
// of the main thread's state; otherwise it is ScriptingWrapperForInstanceID.
ScriptingObject ScriptingWrapperForInstanceIDThreaded(int32_t instanceID, uint32_t transferOptions);

// How wrappers are made: the scripting layer installs the managed runtime's
// allocation at start-up (tests may install a fake). Unset: no wrappers.
struct ScriptingWrapperHooks
{
    // A new instance of the managed wrapper class for the engine class, no
    // constructor run; null without a mapped class or memory.
    ScriptingObject (*createWrapperForClassID)(int32_t classID);
};
void SetScriptingWrapperHooks(const ScriptingWrapperHooks& hooks);
const ScriptingWrapperHooks& GetScriptingWrapperHooks();
