#include "Runtime/Objects/Scripting/ObjectScriptingBinding.h"

#include <cstdint>
#include <cstring>

#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingGC.h"
#include "Runtime/Objects/BaseObject/Object.h"
#include "Runtime/Objects/BaseObject/ObjectHooks.h"

namespace
{

uint32_t CreateWrapperHandle(void* wrapper)
{
    return ScriptingGCHandleNew(static_cast<ScriptingObject>(wrapper));
}

void FreeWrapperHandle(const uint32_t handle)
{
    ScriptingGCHandleFree(handle);
}

void SetWrapperInstanceID(void* wrapper, const int32_t instanceID)
{
    std::memcpy(static_cast<uint8_t*>(wrapper) + kScriptingWrapperInstanceIDOffset, &instanceID, sizeof(instanceID));
}

void SetWrapperCachedPointer(void* wrapper, Object* object)
{
    void* const native = object;
    std::memcpy(static_cast<uint8_t*>(wrapper) + kScriptingWrapperCachedPtrOffset, &native, sizeof(native));
}

int StringToClassID(const char* className)
{
    return Object::StringToClassID(className);
}

bool IsDerivedFromClassID(const int classID, const int baseClassID)
{
    return Object::IsDerivedFrom(classID, baseClassID);
}

} // namespace

void InstallObjectScriptingHooks()
{
    SetObjectScriptingHooks(ObjectScriptingHooks{&CreateWrapperHandle, &FreeWrapperHandle, &SetWrapperInstanceID,
                                                 &SetWrapperCachedPointer});
    SetScriptingObjectModelHooks(ScriptingObjectModelHooks{&StringToClassID, &IsDerivedFromClassID});
}
