#pragma once

#include <cstdint>

#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingTypes.h"

// The managed methods and classes of the engine image ("DerozEngine.dll",
// namespace "DerozEngine") the GUI module reaches. Missing entries are null
// and a null method is not called.
struct IMGUIScriptingClasses
{
    ScriptingMethod eventInternalMakeMasterEventCurrent;
    ScriptingMethod guiCallWindowDelegate;
    ScriptingMethod guiTargetAttributeGetGUITargetAttrValue;
    ScriptingMethod guiUtilityEndGUIFromException;
    ScriptingMethod guiUtilityBeginGUI;
    ScriptingMethod guiUtilityEndGUI;
    // The two calls around every OnGUI, direct when the methods allow it.
    ScriptingStaticCall<int32_t, int32_t, int32_t> guiUtilityBeginGUICall;
    ScriptingStaticCall<int32_t> guiUtilityEndGUICall;
    ScriptingMethod sendMouseEventsSetMouseMoved;
    ScriptingClass guiSkin;
    ScriptingClass guiStyle;
    ScriptingClass sliderState;
};

// Built on first use; rebuilt when the scripting classes are set up again and
// freed when they are cleaned up.
const IMGUIScriptingClasses& GetIMGUIScriptingClasses();
