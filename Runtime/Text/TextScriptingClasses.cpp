#include "Runtime/Text/TextScriptingClasses.h"

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/ScriptingAPI.h"

namespace
{
constexpr const char* kEngineAssembly = "DerozEngine.dll";
constexpr const char* kEngineNamespace = "DerozEngine";

TextScriptingClasses* s_TextScriptingClasses = nullptr;

ScriptingClass EngineClass(const char* name)
{
    return OptionalScriptingClass(kEngineAssembly, kEngineNamespace, name);
}

void CreateTextScriptingClasses()
{
    TextScriptingClasses* const table = NewWithLabel<TextScriptingClasses>(MemoryLabel::ScriptManager);
    if (table == nullptr)
        return; // reported by the memory manager
    table->characterInfo = EngineClass("CharacterInfo");
    table->fontInvokeTextureRebuiltInternal =
        RequireScriptingMethod(kEngineAssembly, kEngineNamespace, "Font", "InvokeTextureRebuilt_Internal");
    table->textGenerator = EngineClass("TextGenerator");
    table->uiCharInfo = EngineClass("UICharInfo");
    table->uiLineInfo = EngineClass("UILineInfo");
    table->uiVertex = EngineClass("UIVertex");
    s_TextScriptingClasses = table;
}

void DestroyTextScriptingClasses()
{
    DeleteWithLabel(s_TextScriptingClasses, MemoryLabel::ScriptManager);
    s_TextScriptingClasses = nullptr;
}

// Runs when the scripting classes are set up again: the classes may have moved.
void RebuildTextScriptingClasses()
{
    DestroyTextScriptingClasses();
    CreateTextScriptingClasses();
}
} // namespace

const TextScriptingClasses& GetTextScriptingClasses()
{
    if (s_TextScriptingClasses == nullptr)
    {
        CreateTextScriptingClasses();
        // The scripting clean-up runs the destroy function and forgets both.
        if (s_TextScriptingClasses != nullptr)
            RegisterScriptingClassesCallbacks(&RebuildTextScriptingClasses, &DestroyTextScriptingClasses);
    }
    static const TextScriptingClasses kEmpty{};
    return s_TextScriptingClasses != nullptr ? *s_TextScriptingClasses : kEmpty;
}
