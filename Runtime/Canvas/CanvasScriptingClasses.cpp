#include "Runtime/Canvas/CanvasScriptingClasses.h"

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingAPI.h"

namespace
{
CanvasScriptingClasses* s_CanvasScriptingClasses = nullptr;

void CreateCanvasScriptingClasses()
{
    CanvasScriptingClasses* const table = NewWithLabel<CanvasScriptingClasses>(MemoryLabel::ScriptManager);
    if (table == nullptr)
        return; // reported by the memory manager
    // Looked up quietly: a managed engine API without the method (one without
    // the UI toolkit) simply has no scripts to tell.
    table->sendWillRenderCanvases =
        OptionalScriptingMethod("DerozEngine.dll", "DerozEngine", "Canvas", "SendWillRenderCanvases");
    s_CanvasScriptingClasses = table;
}

void DestroyCanvasScriptingClasses()
{
    DeleteWithLabel(s_CanvasScriptingClasses, MemoryLabel::ScriptManager);
    s_CanvasScriptingClasses = nullptr;
}

// Runs when the scripting classes are set up again: the classes may have moved.
void RebuildCanvasScriptingClasses()
{
    DestroyCanvasScriptingClasses();
    CreateCanvasScriptingClasses();
}
} // namespace

const CanvasScriptingClasses& GetCanvasScriptingClasses()
{
    if (s_CanvasScriptingClasses == nullptr && GetMonoManagerIfLoaded() != nullptr)
    {
        CreateCanvasScriptingClasses();
        // The scripting clean-up runs the destroy function and forgets both.
        if (s_CanvasScriptingClasses != nullptr)
            RegisterScriptingClassesCallbacks(&RebuildCanvasScriptingClasses, &DestroyCanvasScriptingClasses);
    }
    static const CanvasScriptingClasses kEmpty{};
    return s_CanvasScriptingClasses != nullptr ? *s_CanvasScriptingClasses : kEmpty;
}
