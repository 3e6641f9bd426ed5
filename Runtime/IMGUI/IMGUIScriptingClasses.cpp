/*
 * Finds the GUI's managed methods and classes in the engine assembly by name and keeps the results
 * in one table. FillIMGUIScriptingClasses does the look-ups and ScriptingClassTable decides when
 * it runs, so callers should fetch the table through GetIMGUIScriptingClasses each time rather
 * than keep a copy of an entry.
 */
#include "Runtime/IMGUI/IMGUIScriptingClasses.h"

#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingClassTable.h"

namespace
{
constexpr const char* kEngineAssembly = "DerozEngine.dll";
constexpr const char* kEngineNamespace = "DerozEngine";

ScriptingMethod EngineMethod(const char* className, const char* methodName)
{
    return OptionalScriptingMethod(kEngineAssembly, kEngineNamespace, className, methodName);
}

void FillIMGUIScriptingClasses(IMGUIScriptingClasses& table)
{
    table.eventInternalMakeMasterEventCurrent = EngineMethod("Event", "Internal_MakeMasterEventCurrent");
    table.guiCallWindowDelegate = EngineMethod("GUI", "CallWindowDelegate");
    table.guiTargetAttributeGetGUITargetAttrValue = EngineMethod("GUITargetAttribute", "GetGUITargetAttrValue");
    table.guiUtilityEndGUIFromException = EngineMethod("GUIUtility", "EndGUIFromException");
    table.guiUtilityBeginGUI = EngineMethod("GUIUtility", "BeginGUI");
    table.guiUtilityEndGUI = EngineMethod("GUIUtility", "EndGUI");
    // Both call objects are made from the method entries filled in just above, so these two lines
    // must stay below the look-ups of BeginGUI and EndGUI.
    table.guiUtilityBeginGUICall = ScriptingStaticCall<int32_t, int32_t, int32_t>(table.guiUtilityBeginGUI);
    table.guiUtilityEndGUICall = ScriptingStaticCall<int32_t>(table.guiUtilityEndGUI);
    table.sendMouseEventsSetMouseMoved = EngineMethod("SendMouseEvents", "SetMouseMoved");
    table.guiSkin = OptionalScriptingClass(kEngineAssembly, kEngineNamespace, "GUISkin");
    table.guiStyle = OptionalScriptingClass(kEngineAssembly, kEngineNamespace, "GUIStyle");
    table.sliderState = OptionalScriptingClass(kEngineAssembly, kEngineNamespace, "SliderState");
}
} // namespace

const IMGUIScriptingClasses& GetIMGUIScriptingClasses()
{
    return ScriptingClassTable<IMGUIScriptingClasses, &FillIMGUIScriptingClasses>::Get();
}
