#pragma once

#include <cstdint>

#include "Runtime/Mono/ScriptingTypes.h"

class Object;

// The instance identifier a managed DerozEngine.Object holds; 0 for null.
int32_t GetInstanceIDFromScriptingWrapper(ScriptingObject wrapper);

// The managed wrapper of the engine object with this identifier, or null:
// for 0, for an object that exists nowhere, and for one without a wrapper
// when no wrapper factory is installed. An object not in memory is loaded
// first; with kTransferOptionThreadedObjectRead (0x800000) in transferFlags
// the lookup and the load run on the calling loading thread. The class is
// what the caller expects; it is not consulted here.
ScriptingObject GetScriptingWrapperForInstanceID(int32_t instanceID, ScriptingClass klass, uint32_t transferFlags);

// Creates the wrapper of an engine object that has none; installed by the
// scripting side that knows the managed class of every engine class.
using ScriptingWrapperFactory = ScriptingObject (*)(Object* object);
void SetScriptingWrapperFactory(ScriptingWrapperFactory factory);
