/*
 * Looks up the managed classes and the method used by the text code, and keeps them in a table
 * filled through the function below.
 */
#include "Runtime/Text/TextScriptingClasses.h"

#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingClassTable.h"

namespace
{
constexpr const char* kEngineAssembly = "DerozEngine.dll";
constexpr const char* kEngineNamespace = "DerozEngine";

ScriptingClass EngineClass(const char* name)
{
    return OptionalScriptingClass(kEngineAssembly, kEngineNamespace, name);
}

void FillTextScriptingClasses(TextScriptingClasses& entries)
{
    TextScriptingClasses* const table = &entries;
    table->characterInfo = EngineClass("CharacterInfo");
    // Only the method goes through the Require lookup; the classes use the optional one, so users
    // of the table must check them for null.
    table->fontInvokeTextureRebuiltInternal =
        RequireScriptingMethod(kEngineAssembly, kEngineNamespace, "Font", "InvokeTextureRebuilt_Internal");
    table->textGenerator = EngineClass("TextGenerator");
    table->uiCharInfo = EngineClass("UICharInfo");
    table->uiLineInfo = EngineClass("UILineInfo");
    table->uiVertex = EngineClass("UIVertex");
}
} // namespace

const TextScriptingClasses& GetTextScriptingClasses()
{
    return ScriptingClassTable<TextScriptingClasses, &FillTextScriptingClasses>::Get();
}
