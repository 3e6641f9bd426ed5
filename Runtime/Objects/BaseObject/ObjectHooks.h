#pragma once

#include <cstdint>

#include "Runtime/Serialize/Transfer/PersistentPointerHooks.h"

class Object;

// The object base calls the scripting runtime and the persistent manager
// through these hooks; the higher layers install them at start-up. Unset
// entries make the object base behave as if the service had nothing to offer.

// Managed wrappers (DerozEngine.Object) of engine objects.
struct ObjectScriptingHooks
{
    // A strong GC handle that keeps the wrapper alive; 0 on failure.
    uint32_t (*createGCHandle)(void* wrapper);
    void (*freeGCHandle)(uint32_t handle);
    void (*setWrapperInstanceID)(void* wrapper, int32_t instanceID);
    void (*setWrapperCachedPointer)(void* wrapper, Object* object);
};

enum class UnpersistMode : int32_t
{
    KeepFileEntry = 0,
    DestroyFromFile = 1,
};

// The persistent manager's services that the object base forwards to.
struct ObjectPersistenceHooks
{
    // Reads the object with this (positive) ID from its file; null when it cannot.
    Object* (*loadObject)(int32_t instanceID);
    void (*makeObjectUnpersistent)(int32_t instanceID, UnpersistMode mode);
    // Class ID of the file entry known for the ID, -1 when there is none.
    int32_t (*fileEntryClassID)(int32_t instanceID);
    // Loading-thread lookup: map under the lock, else loaded but not yet integrated, else load.
    Object* (*findObjectThreadSafe)(int32_t instanceID);
    // The object the loading thread created for the ID and has not registered yet.
    Object* (*findLoadingObject)(int32_t instanceID);
    PPtrFileIdentifier (*instanceIDToLocalIdentifier)(int32_t instanceID);
    int32_t (*localIdentifierToInstanceID)(const PPtrFileIdentifier& identifier);
};

void SetObjectScriptingHooks(const ObjectScriptingHooks& hooks);
const ObjectScriptingHooks& GetObjectScriptingHooks();
void SetObjectPersistenceHooks(const ObjectPersistenceHooks& hooks);
const ObjectPersistenceHooks& GetObjectPersistenceHooks();

// (0, 0) when the ID is 0 or has no file.
PPtrFileIdentifier InstanceIDToLocalIdentifier(int32_t instanceID);
// 0 when the path ID is 0 or the file is unknown.
int32_t LocalIdentifierToInstanceID(const PPtrFileIdentifier& identifier);
