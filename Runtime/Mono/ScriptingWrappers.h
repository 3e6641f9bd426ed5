#pragma once

#include <cstdint>

#include "Runtime/Mono/ScriptingTypes.h"
#include "Runtime/Objects/Scripting/ScriptingWrapper.h"

// The managed wrapper of the engine object with this identifier, made and
// bound on first request, or null: for 0, for an object that exists nowhere,
// and when no wrapper can be made. An object not in memory is loaded first;
// with kTransferOptionThreadedObjectRead (0x800000) in transferFlags the
// lookup and the load run on the calling loading thread. The class is what
// the caller expects; it is not consulted here.
ScriptingObject GetScriptingWrapperForInstanceID(int32_t instanceID, ScriptingClass klass, uint32_t transferFlags);

// Replaces the wrapper creation of GetScriptingWrapperForInstanceID for
// objects that have no wrapper yet (tests stand in for the managed side with
// it); null restores GetOrCreateScriptingWrapper.
using ScriptingWrapperFactory = ScriptingObject (*)(Object* object);
void SetScriptingWrapperFactory(ScriptingWrapperFactory factory);
