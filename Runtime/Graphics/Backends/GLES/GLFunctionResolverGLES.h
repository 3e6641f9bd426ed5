#pragma once

// Finds GL entry points by name. The default looks the name up in the
// process's global symbol scope (the GL library the executable links), then
// asks the platform's GL context layer, which also knows extension functions.
// The resolver is replaceable so that tests can hand out fake GL functions.

using GLFunctionResolver = void* (*)(const char* name);

// The entry point of the name, or null; through the installed resolver.
void* ResolveGLFunction(const char* name);
// The default resolver.
void* ResolveGLFunctionFromDriver(const char* name);

// Installs a resolver; null restores the default.
void SetGLFunctionResolver(GLFunctionResolver resolver);
