#pragma once

#include <cstdint>

#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingTypes.h"

// Scripts for the ThreadSanitizer audio test, which runs without the
// collector (NoCollectorAudioSeam.cpp): a managed method is a native function
// that gets the call's target and arguments, arrays are plain native blocks
// in the managed array layout, and attaching a thread only counts.
struct NativeFakeScript
{
    // False raises: the invocation reports an exception.
    bool (*run)(ScriptingObject target, ScriptingArguments& arguments);
};

// A method whose invocation runs the script (which must outlive it).
ScriptingMethod NativeFakeScriptMethod(const NativeFakeScript& script);

// The float array argument of a call and its length.
float* NativeFakeFloats(ScriptingArguments& arguments, int index, int32_t* length);

struct NativeFakeScriptCounts
{
    int64_t attaches;
    int64_t detaches;
    int64_t exceptionsLogged;
    int64_t arraysAlive;
};
NativeFakeScriptCounts GetNativeFakeScriptCounts();
