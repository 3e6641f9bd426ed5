#include "Runtime/Objects/BaseObject/ObjectHooks.h"

namespace
{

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

LocalIdentifierInFile InstanceIDToLocalIdentifier(const int32_t instanceID)
{
    if (instanceID == 0 || gPersistenceHooks.instanceIDToLocalIdentifier == nullptr)
        return LocalIdentifierInFile{0, 0};
    return gPersistenceHooks.instanceIDToLocalIdentifier(instanceID);
}

int32_t LocalIdentifierToInstanceID(const LocalIdentifierInFile& identifier)
{
    if (identifier.pathID == 0 || gPersistenceHooks.localIdentifierToInstanceID == nullptr)
        return 0;
    return gPersistenceHooks.localIdentifierToInstanceID(identifier);
}
