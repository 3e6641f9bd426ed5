#pragma once

#include "Runtime/Mono/ScriptingTypes.h"

class Object;

// The delayed method calls of script behaviours (Invoke, InvokeRepeating,
// CancelInvoke, IsInvoking): each scheduled call names a method of the
// behaviour's script class and runs through the delayed-call manager for the
// behaviour's instance identifier. Main thread.

// Schedules the method after delay seconds, then every repeatRate seconds
// (0: once). A rate that is neither 0 nor above 0.00001 raises
// DerozEngine.DerozException and schedules nothing: call from an internal call.
void ScriptingInvokeDelayed(Object& behaviour, ScriptingString methodName, float delay, float repeatRate);
// Removes the behaviour's scheduled calls of exactly that name, or all of them.
void ScriptingCancelInvoke(Object& behaviour, ScriptingString methodName);
void ScriptingCancelInvokeAll(Object& behaviour);
bool ScriptingIsInvoking(Object& behaviour, ScriptingString methodName);
bool ScriptingIsInvokingAll(Object& behaviour);
