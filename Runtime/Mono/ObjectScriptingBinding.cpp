#include "Runtime/Mono/ObjectScriptingBinding.h"

#include <cstdint>
#include <cstring>

#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/ScriptBehaviourHooks.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingGC.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/Objects/BaseObject/Object.h"
#include "Runtime/Objects/BaseObject/ObjectHooks.h"
#include "Runtime/Objects/Scripting/ScriptingWrapper.h"

namespace
{

// 0 when the collector's handle table cannot grow; the binding then keeps
// nothing bound (BindScriptingWrapper).
uint32_t CreateWrapperHandle(void* wrapper)
{
    return ScriptingGCHandleNew(static_cast<ScriptingObject>(wrapper));
}

// An instance of the wrapper class mapped to the engine class, or to its
// nearest mapped base class; no constructor runs.
ScriptingObject CreateWrapperForClassID(const int32_t classID)
{
    const ScriptingManager* const manager = GetScriptingManager();
    if (manager == nullptr)
        return nullptr;
    for (int32_t current = classID; current >= 0;)
    {
        if (ScriptingClass const klass = manager->GetScriptingClassForClassID(current))
            return ScriptingObjectNew(klass);
        if (current == Object::kClassID)
            break;
        current = Object::GetSuperClassID(current);
    }
    return nullptr;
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
    SetScriptingWrapperHooks(ScriptingWrapperHooks{&CreateWrapperForClassID});
    InstallScriptBehaviourLoadingHooks();
}
