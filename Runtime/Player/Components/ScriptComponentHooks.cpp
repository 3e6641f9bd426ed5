/*
 * Holds the one hook table by value, so installing hooks replaces every entry, including those
 * left null.
 */
#include "Runtime/Player/Components/ScriptComponentHooks.h"

namespace
{

ScriptComponentHooks gScriptComponentHooks{};

} // namespace

void SetScriptComponentHooks(const ScriptComponentHooks& hooks)
{
    gScriptComponentHooks = hooks;
}

const ScriptComponentHooks& GetScriptComponentHooks()
{
    return gScriptComponentHooks;
}
