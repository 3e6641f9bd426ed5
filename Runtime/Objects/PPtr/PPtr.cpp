/*
 * Holds the parts of the persistent pointers that do not depend on the pointed-to type, so the
 * PPtr and ResolvedPPtr templates share one class check, and connects the transfers to the object
 * model's ID conversion.
 */
#include "Runtime/Objects/PPtr/PPtr.h"

#include <cstdio>

#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/Objects/BaseObject/ObjectHooks.h"
#include "Runtime/Serialize/Transfer/PersistentPointerHooks.h"

Object* CheckPersistentPointerTarget(Object* object, const int32_t classID)
{
    // Null passes without an error, since an unresolved reference is no type mismatch. The
    // templates static_cast the result, so this check must come first.
    if (object == nullptr || object->IsDerivedFromClass(classID))
        return object;
    ErrorStringObject(FormatString("The persistent pointer to object %d expects a '%s' but the object is a '%s'; it "
                                   "reads as null",
                                   object->GetInstanceID(), Object::ClassIDToString(classID), object->GetClassName()),
                      object->GetInstanceID());
    return nullptr;
}

const char* FormatPersistentPointerTypeString(const int32_t classID, char* buffer, const size_t size)
{
    // snprintf ends the text with a null even when it is cut.
    std::snprintf(buffer, size, "PPtr<%s>", Object::ClassIDToString(classID));
    return buffer;
}

void InstallPersistentPointerHooks()
{
    PersistentPointerHooks hooks;
    hooks.localIdentifierToInstanceID = &LocalIdentifierToInstanceID;
    hooks.instanceIDToLocalIdentifier = &InstanceIDToLocalIdentifier;
    SetPersistentPointerHooks(hooks);
}
