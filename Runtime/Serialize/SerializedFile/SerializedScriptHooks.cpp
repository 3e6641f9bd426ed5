/*
 * Keeps one table of script callbacks for the whole program; installing copies the entire struct,
 * so a later install also replaces entries it leaves null.
 */
#include "Runtime/Serialize/SerializedFile/SerializedScriptHooks.h"

namespace
{
SerializedScriptHooks gSerializedScriptHooks{};
}

void SetSerializedScriptHooks(const SerializedScriptHooks& hooks)
{
    gSerializedScriptHooks = hooks;
}

const SerializedScriptHooks& GetSerializedScriptHooks()
{
    return gSerializedScriptHooks;
}

void NotifySerializedObjectsRegistered(const bool wholeBatch)
{
    if (gSerializedScriptHooks.objectsRegistered != nullptr)
        gSerializedScriptHooks.objectsRegistered(wholeBatch);
}
