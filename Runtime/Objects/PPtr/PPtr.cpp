#include "Runtime/Objects/PPtr/PPtr.h"

#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/Objects/BaseObject/ObjectHooks.h"
#include "Runtime/Serialize/Transfer/PersistentPointerHooks.h"

Object* CheckPersistentPointerTarget(Object* object, const int32_t classID)
{
    if (object == nullptr || object->IsDerivedFromClass(classID))
        return object;
    ErrorStringObject(FormatString("The persistent pointer to object %d expects a '%s' but the object is a '%s'; it "
                                   "reads as null",
                                   object->GetInstanceID(), Object::ClassIDToString(classID), object->GetClassName()),
                      object->GetInstanceID());
    return nullptr;
}

std::string MakePersistentPointerTypeString(const int32_t classID)
{
    return std::string("PPtr<") + Object::ClassIDToString(classID) + ">";
}

void InstallPersistentPointerHooks()
{
    PersistentPointerHooks hooks;
    hooks.localIdentifierToInstanceID = &LocalIdentifierToInstanceID;
    hooks.instanceIDToLocalIdentifier = &InstanceIDToLocalIdentifier;
    SetPersistentPointerHooks(hooks);
}
