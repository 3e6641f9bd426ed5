// The collector-bound entry points of the scripting seam, for the
// ThreadSanitizer test, which builds command lists without the collector:
// building never calls them, so any call is a failure.
#include <cstdio>
#include <cstdlib>

#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingArrays.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingGC.h"
#include "Runtime/Mono/ScriptingStrings.h"

namespace
{
// Being noreturn, it lets the stubs with a return type end in this call without a return
// statement. The name passed in is the one clue to which entry point was reached.
[[noreturn]] void CollectorCalled(const char* function)
{
    std::fprintf(stderr, "%s was called while command lists were built\n", function);
    // Ends the whole test process at the first call, whichever thread made it.
    std::abort();
}
} // namespace

// These definitions satisfy the linker in place of the real ones, so each parameter list has to
// match its header: a different one would define an overload and leave the declared function
// undefined.
ScriptingObject ScriptingObjectNew(ScriptingClass)
{
    CollectorCalled("ScriptingObjectNew");
}

ScriptingObject ScriptingFieldGetAttribute(ScriptingField, ScriptingClass, int)
{
    CollectorCalled("ScriptingFieldGetAttribute");
}

void ScriptingObjectConstructLogged(ScriptingObject)
{
    CollectorCalled("ScriptingObjectConstructLogged");
}

ScriptingString ScriptingStringNewLength(const char*, size_t)
{
    CollectorCalled("ScriptingStringNewLength");
}

ScriptingString ScriptingStringNewUpToZero(const char*, size_t)
{
    CollectorCalled("ScriptingStringNewUpToZero");
}

void ScriptingStringToTempString(ScriptingString, TempString&)
{
    CollectorCalled("ScriptingStringToTempString");
}

ScriptingArray ScriptingArrayNew(ScriptingClass, int, uintptr_t)
{
    CollectorCalled("ScriptingArrayNew");
}

// Even asking for a length counts as a failure here.
int ScriptingArrayLength(ScriptingArray)
{
    CollectorCalled("ScriptingArrayLength");
}

ScriptingObject ScriptingMethodInvoke(ScriptingMethod, void*, void**, ScriptingException*, bool)
{
    CollectorCalled("ScriptingMethodInvoke");
}

void LogScriptingException(ScriptingException, int, std::string_view)
{
    CollectorCalled("LogScriptingException");
}

ScriptingGCHandle ScriptingGCHandleNewForAddress(void*)
{
    CollectorCalled("ScriptingGCHandleNewForAddress");
}

void ScriptingGCHandleFree(ScriptingGCHandle)
{
    CollectorCalled("ScriptingGCHandleFree");
}
