#pragma once

#include "Runtime/Mono/ScriptingTypes.h"

// The engine's own managed classes and callback methods, resolved once by
// name in "DerozEngine.dll" (namespace "DerozEngine") so that no hot path
// looks a class up by name. An entry the managed assemblies lack stays null.
struct CoreScriptingClasses
{
    ScriptingClass animationCurve;
    ScriptingClass bounds;
    ScriptingClass color;
    ScriptingClass color32;
    ScriptingClass gradient;
    ScriptingClass iSerializationCallbackReceiver;
    ScriptingMethod iSerializationCallbackReceiverOnAfterDeserialize;
    ScriptingMethod iSerializationCallbackReceiverOnBeforeSerialize;
    ScriptingClass layerMask;
    ScriptingClass matrix4x4;
    ScriptingClass monoBehaviour;
    ScriptingClass object;
    ScriptingClass quaternion;
    ScriptingClass rect;
    ScriptingClass rectOffset;
    ScriptingClass scriptableObject;
    ScriptingClass serializeField;
    ScriptingClass serializePrivateVariables;
    ScriptingClass vector2;
    ScriptingClass vector3;
    ScriptingClass vector4;
};

// The table, built by the first call (from any thread: one build wins).
const CoreScriptingClasses& GetCoreScriptingClasses();
// Resolves the table again after the managed side has loaded other
// assemblies. Main thread, while no transfer runs: the previous table is freed.
void RebuildCoreScriptingClasses();
