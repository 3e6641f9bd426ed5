/*
 * Stores one process-wide copy of each hook table and converts between instance IDs and file
 * identifiers through the persistence table. Installing hooks replaces the whole table, and the
 * getters return references to the stored copy, so references already held show the new hooks.
 */
#include "Runtime/Objects/BaseObject/ObjectHooks.h"

namespace
{

// Zero-initialised, so every hook is null until a table is installed.
ObjectScriptingHooks gScriptingHooks{};
ObjectPersistenceHooks gPersistenceHooks{};

} // namespace

void SetObjectScriptingHooks(const ObjectScriptingHooks& hooks)
{
    gScriptingHooks = hooks;
}

const ObjectScriptingHooks& GetObjectScriptingHooks()
{
    return gScriptingHooks;
}

void SetObjectPersistenceHooks(const ObjectPersistenceHooks& hooks)
{
    gPersistenceHooks = hooks;
}

const ObjectPersistenceHooks& GetObjectPersistenceHooks()
{
    return gPersistenceHooks;
}

PPtrFileIdentifier InstanceIDToLocalIdentifier(const int32_t instanceID)
{
    if (instanceID == 0 || gPersistenceHooks.instanceIDToLocalIdentifier == nullptr)
        return PPtrFileIdentifier{};
    return gPersistenceHooks.instanceIDToLocalIdentifier(instanceID);
}

int32_t LocalIdentifierToInstanceID(const PPtrFileIdentifier& identifier)
{
    if (identifier.m_PathID == 0 || gPersistenceHooks.localIdentifierToInstanceID == nullptr)
        return 0;
    return gPersistenceHooks.localIdentifierToInstanceID(identifier);
}
