#include "Runtime/Mono/ScriptingWrappers.h"

ScriptingObject GetScriptingWrapperForInstanceID(const int32_t instanceID, ScriptingClass, const uint32_t transferFlags)
{
    return ScriptingWrapperForInstanceIDThreaded(instanceID, transferFlags);
}
