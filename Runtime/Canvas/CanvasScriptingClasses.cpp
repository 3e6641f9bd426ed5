/*
 * Keeps the managed method of the canvas update in a table that FillCanvasScriptingClasses fills,
 * and hands callers an empty table as long as there is no Mono manager to look it up in.
 */
#include "Runtime/Canvas/CanvasScriptingClasses.h"

#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingClassTable.h"

namespace
{
void FillCanvasScriptingClasses(CanvasScriptingClasses& table)
{
    table.sendWillRenderCanvases =
        RequireScriptingMethod("DerozEngine.dll", "DerozEngine", "Canvas", "SendWillRenderCanvases");
}

using CanvasTable = ScriptingClassTable<CanvasScriptingClasses, &FillCanvasScriptingClasses>;
} // namespace

const CanvasScriptingClasses& GetCanvasScriptingClasses()
{
    // Nothing is looked up before the managed assemblies are open.
    if (!CanvasTable::IsBuilt() && GetMonoManagerIfLoaded() == nullptr)
    {
        // Value-initialized, so its method is null; returned without going through Get.
        static const CanvasScriptingClasses kEmpty{};
        return kEmpty;
    }
    return CanvasTable::Get();
}
