#pragma once

#include "Runtime/Mono/ScriptingTypes.h"

// Strong handles only.
ScriptingGCHandle ScriptingGCHandleNew(ScriptingObject object);
ScriptingObject ScriptingGCHandleGetTarget(ScriptingGCHandle handle);
void ScriptingGCHandleFree(ScriptingGCHandle handle);
// A strong handle on an address inside a managed object (a field or an array
// element): the collector takes interior pointers, so the object around it
// stays. Its target is the address, never to be used as an object.
ScriptingGCHandle ScriptingGCHandleNewForAddress(void* address);

// A full collection; finalizers of the objects it frees wait for the drain.
void ScriptingGCCollect();
// The one point of the frame where managed finalizers run, on the main thread.
// Returns how many ran.
int ScriptingRunPendingFinalizers();
// At the domain's end: the finalizers of every object that still has one,
// reachable or not, on the main thread.
void ScriptingRunAllFinalizers();

// The managed object the engine reuses between calls: the slot's live target,
// or a new instance (no constructor) held by a new handle in the slot, whose
// first instance field (a native pointer) receives the slot's address; a class
// without such a field is logged and its object left as it is. Null slot: null.
ScriptingObject GetOrCreateHandleHeldObject(ScriptingGCHandle* slot, ScriptingClass klass);

// The liveness pass of the unused-asset collector.
struct ManagedLivenessState;
using ScriptingLivenessState = ManagedLivenessState;
using ScriptingLivenessReportCallback = void (*)(void** objects, int count, void* userData);
using ScriptingLivenessWorldCallback = void (*)();
ScriptingLivenessState* ScriptingLivenessBegin(ScriptingClass filter, int capacity,
                                               ScriptingLivenessReportCallback report, void* userData,
                                               ScriptingLivenessWorldCallback stopWorld,
                                               ScriptingLivenessWorldCallback restartWorld);
void ScriptingLivenessFromRoot(ScriptingObject root, ScriptingLivenessState* state);
void ScriptingLivenessFromStatics(ScriptingLivenessState* state);
void ScriptingLivenessFinish(ScriptingLivenessState* state);
