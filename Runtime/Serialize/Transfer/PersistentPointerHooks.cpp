/*
 * Keeps one process-wide pair of mapping functions and forwards pointer conversions to them,
 * falling back to a null result while a function is unset.
 */
#include "Runtime/Serialize/Transfer/PersistentPointerHooks.h"

namespace
{
PersistentPointerHooks gPersistentPointerHooks;
}

// Replaces both hooks at once, so a member left null in the argument clears the earlier function.
void SetPersistentPointerHooks(const PersistentPointerHooks& hooks)
{
    gPersistentPointerHooks = hooks;
}

const PersistentPointerHooks& GetPersistentPointerHooks()
{
    return gPersistentPointerHooks;
}

int32_t MapPPtrToInstanceID(const PPtrFileIdentifier& identifier)
{
    if (gPersistentPointerHooks.localIdentifierToInstanceID == nullptr)
    {
        return 0;
    }
    return gPersistentPointerHooks.localIdentifierToInstanceID(identifier);
}

PPtrFileIdentifier MapInstanceIDToPPtr(const int32_t instanceID)
{
    if (gPersistentPointerHooks.instanceIDToLocalIdentifier == nullptr)
    {
        return PPtrFileIdentifier();
    }
    return gPersistentPointerHooks.instanceIDToLocalIdentifier(instanceID);
}
