/*
 * Answers four script-side system queries by forwarding each to a platform accessor; the text
 * answers are wrapped into a script string on every call and the memory size is passed through as
 * a plain integer.
 */
#include "Runtime/Platform/SystemInfoBindings.h"

#include "Runtime/Core/System/SystemInfo.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/ScriptingStrings.h"
#include "Runtime/Platform/PlatformAccessors.h"

namespace
{
ScriptingString SystemInfo_get_operatingSystem()
{
    return ScriptingStringNew(GetOperatingSystemName());
}

ScriptingString SystemInfo_get_processorType()
{
    return ScriptingStringNew(GetProcessorTypeName());
}

int SystemInfo_get_systemMemorySize()
{
    return GetPhysicalMemoryMB();
}

ScriptingString SystemInfo_get_deviceModel()
{
    return ScriptingStringNew(GetDeviceModelName());
}
} // namespace

void RegisterSystemInfoBindings()
{
    // Each entry pairs a script method with its function by text alone, so renaming the script
    // side means changing this string too.
    RegisterInternalCall("DerozEngine.SystemInfo::get_operatingSystem", &SystemInfo_get_operatingSystem);
    RegisterInternalCall("DerozEngine.SystemInfo::get_processorType", &SystemInfo_get_processorType);
    RegisterInternalCall("DerozEngine.SystemInfo::get_systemMemorySize", &SystemInfo_get_systemMemorySize);
    RegisterInternalCall("DerozEngine.SystemInfo::get_deviceModel", &SystemInfo_get_deviceModel);
}
