#pragma once

#include "Runtime/Mono/ScriptingTypes.h"

// The class-library types the engine uses ("mscorlib.dll", namespace
// "System" unless noted), looked up once at every managed set-up and held by
// the MonoManager. Every entry is required: a missing one logs its message
// and stays null.
struct CommonScriptingClasses
{
    ScriptingImage engineImage; // the image of the engine API (of DerozEngine.Object)
    ScriptingClass enumClass;
    ScriptingClass iEnumerator; // System.Collections
    ScriptingClass systemObject;
    ScriptingClass intPtr;
    ScriptingClass uInt16;
    ScriptingClass uInt32;
    ScriptingClass int16;
    ScriptingClass int64;
    ScriptingClass boolean;
    ScriptingClass multicastDelegate;
    ScriptingClass hashtable; // System.Collections
    ScriptingClass arrayList; // System.Collections
    ScriptingClass dateTime;
    ScriptingClass iDictionary; // System.Collections
    ScriptingClass iList;       // System.Collections
    ScriptingClass byteClass;
    ScriptingClass charClass;
    ScriptingClass int32;
    ScriptingClass string;
    ScriptingClass floatSingle;
    ScriptingClass floatSingleArray; // float[]
    ScriptingClass floatDouble;
    ScriptingMethod iEnumeratorMoveNext;
    ScriptingMethod iEnumeratorGetCurrent;
    ScriptingMethod iDisposableDispose; // System.IDisposable.Dispose
};

// Engine modules with managed APIs of their own build their tables in the
// same set-up: the create functions run, in registration order, at the start
// of every InitializeCommonScriptingClasses; the destroy functions run at
// scripting clean-up. At most 64 of each ("Callback registration failed.
// Increase kMaxCallback." past that).
using ScriptingClassesCallback = void (*)();
void RegisterScriptingClassesCallbacks(ScriptingClassesCallback create, ScriptingClassesCallback destroy);

// Runs the create functions, rebuilds the core table, then fills the table;
// the engine image is taken from the core table.
void InitializeCommonScriptingClasses(CommonScriptingClasses& table);
// Frees the core table, runs the destroy functions in reverse registration
// order and forgets them.
void CleanupScriptingClassesCallbacks();
