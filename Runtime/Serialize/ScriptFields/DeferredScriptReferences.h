#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Mono/ScriptingTypes.h"

// Engine-object references in script fields whose target is read in the same
// batch as the field but has no managed object yet: a script behaviour gets
// its instance when its own fields are read, which may come later in the
// pass (objects that point at each other). Such a slot stays null, is
// recorded here and is written once the batch's objects are registered,
// before their PostLoadSetup. Native pointers need no such step: they hold
// identifiers and find their targets when dereferenced.

// True, with the slot recorded, when the reference is read from a file
// (kTransferOptionThreadedObjectRead) and its target is an object being
// loaded that is script-backed and has no managed object yet. The recorded
// slot keeps the managed object around it alive. Any thread.
bool DeferScriptReferenceIfLoading(void* slot, int32_t instanceID, ScriptingClass klass, uint32_t transferFlags);

// Main thread: every recorded slot whose target is now live gets the target's
// managed object when the slot is still null and the object is of the slot's
// class; records of targets still being loaded stay. After a whole batch the
// rest are dropped (their slots stay null); after one object taken out of a
// load under way they stay too, as their targets may be entered with the
// rest of its batch.
void ResolveDeferredScriptReferences(bool wholeBatch);
// Drops every record (scripting shutdown).
void ClearDeferredScriptReferences();
size_t GetDeferredScriptReferenceCount();
